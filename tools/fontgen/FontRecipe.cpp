/*
 * Reads a FontRecipe from a line-based "key = value" file. A '#' starts a comment, blank lines are
 * skipped, and unknown keys or lines without '=' throw. Numbers go through stoi, stod and stoul,
 * which throw on text that does not start with a number. Character lists from every characters
 * line are pooled, then sorted and deduplicated. The required fields are checked last.
 */
#include "fontgen/FontRecipe.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fontgen {

namespace {

// Trimming '\r' as well lets files with CRLF line endings parse like LF ones; a line of only
// blanks becomes empty.
std::string trim(const std::string& s) {
    auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    auto end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// "0020-007E 00A0 0400-045F": hexadecimal code points and inclusive ranges.
void addCharacters(const std::string& text, std::vector<int>& out) {
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        // "0020-007E" gives the code points 32 to 126; a word starting with '-' leaves an empty
        // first half, and stoi throws on it.
        auto dash = word.find('-');
        int first = std::stoi(word.substr(0, dash), nullptr, 16);
        int last = dash == std::string::npos ? first : std::stoi(word.substr(dash + 1), nullptr, 16);
        if (last < first) {
            throw std::runtime_error("bad character range " + word);
        }
        // Overlapping or repeated ranges simply push duplicates; load() removes them later.
        for (int c = first; c <= last; ++c) {
            out.push_back(c);
        }
    }
}

} // namespace

FontRecipe FontRecipe::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read recipe " + path);
    }
    FontRecipe recipe;
    std::string line;
    while (std::getline(in, line)) {
        // Everything from the first '#' on is dropped, so no value can contain '#'.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        // The split is at the first '=', so a value may itself contain '='.
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            throw std::runtime_error("expected key = value: " + line);
        }
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        // A key given twice keeps its last value, except characters, whose lists add up.
        if (key == "face") recipe.face = value;
        else if (key == "texture") recipe.texture = value;
        else if (key == "description") recipe.description = value;
        else if (key == "source") recipe.source = value;
        else if (key == "size") recipe.size = std::stoi(value);
        else if (key == "glyph_size") recipe.glyphSize = std::stoi(value);
        else if (key == "raise") recipe.raise = std::stoi(value);
        else if (key == "bold") recipe.bold = std::stod(value);
        else if (key == "tracking") recipe.tracking = std::stod(value);
        else if (key == "line_spacing") recipe.lineSpacing = std::stod(value);
        else if (key == "padding") recipe.padding = std::stoi(value);
        else if (key == "min_kerning") recipe.minKerning = std::stoi(value);
        else if (key == "rim") recipe.rim = std::stod(value);
        else if (key == "rim_drop") recipe.rimDrop = std::stoi(value);
        else if (key == "rim_color") recipe.rimColor = static_cast<unsigned>(std::stoul(value, nullptr, 16));
        else if (key == "characters") addCharacters(value, recipe.characters);
        else throw std::runtime_error("unknown key " + key);
    }
    // Sorting and removing duplicates makes the glyph order, and so the packing, independent of
    // how the ranges were written.
    std::sort(recipe.characters.begin(), recipe.characters.end());
    recipe.characters.erase(std::unique(recipe.characters.begin(), recipe.characters.end()), recipe.characters.end());
    // A glyph size of 0 is allowed because it means "use size".
    if (recipe.face.empty() || recipe.texture.empty() || recipe.description.empty() || recipe.source.empty() || recipe.size <= 0 ||
        recipe.glyphSize < 0 || recipe.rim < 0 || recipe.rimDrop < 0) {
        throw std::runtime_error("recipe needs face, texture, description, source, size, and no negative glyph size or rim: " + path);
    }
    return recipe;
}

} // namespace fontgen
