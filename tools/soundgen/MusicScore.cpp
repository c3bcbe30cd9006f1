/*
 * Parses a plain-text score line by line. Text from '#' on is ignored; "tempo" and "bars" set
 * global values; a "track" line starts a new track; every other line appends notes to the latest
 * track. A running beat counter, reset by each track line, gives each note its start and ends as
 * the track's length. After the whole file is read, every track must last exactly bars times
 * beatsPerBar beats. Every error throws std::runtime_error naming the file and the raw line.
 */
#include "soundgen/MusicScore.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace soundgen {

namespace {

double parseLength(const std::string& text, const std::string& where) {
    if (text.empty()) throw std::runtime_error("note without a length: " + where);
    double beats = 0;
    switch (text[0]) {
    case 'w': beats = 4; break;
    case 'h': beats = 2; break;
    case 'q': beats = 1; break;
    case 'e': beats = 0.5; break;
    case 's': beats = 0.25; break;
    default: throw std::runtime_error("bad length in " + where);
    }
    // A dot after the letter multiplies the length by 1.5, so "q." is 1.5 beats and "e." is 0.75;
    // any further characters are ignored.
    if (text.size() > 1 && text[1] == '.') beats *= 1.5;
    return beats;
}

// C4 is MIDI 60.
int parsePitch(const std::string& name, const std::string& where) {
    // Indexed by letter − 'A'; each entry is the note's semitones above C.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') throw std::runtime_error("bad note in " + where);
    int semitone = steps[letter - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') { ++semitone; ++i; }
    else if (i < name.size() && name[i] == 'b') { --semitone; ++i; }
    if (i >= name.size()) throw std::runtime_error("note without octave in " + where);
    int octave = std::stoi(name.substr(i));
    // For example, A4 is 9 + 12 * 5 = 69, and Cb4 is 59 because the flat is applied within octave
    // 4.
    return 12 * (octave + 1) + semitone;
}

} // namespace

MusicScore MusicScore::load(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    MusicScore score;
    ScoreTrack* track = nullptr;
    double beat = 0;
    std::string raw;
    while (std::getline(file, raw)) {
        std::string line = raw.substr(0, raw.find('#'));
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        if (tokens.empty()) continue;
        const std::string where = path + ": " + raw;
        if (tokens[0] == "tempo") { score.tempo = std::stod(tokens.at(1)); continue; }
        if (tokens[0] == "bars") { score.bars = std::stoi(tokens.at(1)); continue; }
        if (tokens[0] == "track") {
            score.tracks.emplace_back();
            // The track pointer is taken again after each emplace_back, because growing the vector
            // can move the tracks stored earlier.
            track = &score.tracks.back();
            track->name = tokens.at(1);
            track->instrument = tokens.at(2);
            // Options are keyword and value pairs starting at the fourth token. "echo" takes three
            // values: "echo 0.75 0.4 0.3" gives a delay of 0.75 beats, feedback 0.4 and mix 0.3.
            // The extra i += 2 skips the two additional values.
            for (std::size_t i = 3; i + 1 < tokens.size(); i += 2) {
                if (tokens[i] == "pan") track->pan = std::stod(tokens[i + 1]);
                else if (tokens[i] == "level") track->levelDb = std::stod(tokens[i + 1]);
                else if (tokens[i] == "echo" && i + 3 < tokens.size()) {
                    track->echoBeats = std::stod(tokens[i + 1]);
                    track->echoFeedback = std::stod(tokens[i + 2]);
                    track->echoMix = std::stod(tokens[i + 3]);
                    i += 2;
                } else throw std::runtime_error("bad track option in " + where);
            }
            // Each track is timed from beat 0, independently of the tracks before it.
            beat = 0;
            continue;
        }
        if (track == nullptr) throw std::runtime_error("notes before the first track: " + where);
        int times = 1;
        // A final token such as "x4" plays the rest of the line four times, the beat advancing
        // through every repeat.
        if (tokens.back().size() > 1 && tokens.back()[0] == 'x' && std::isdigit(static_cast<unsigned char>(tokens.back()[1]))) {
            times = std::stoi(tokens.back().substr(1));
            tokens.pop_back();
        }
        for (int r = 0; r < times; ++r) {
            for (std::size_t i = 0; i < tokens.size(); ++i) {
                if (tokens[i] == "|") continue;
                std::vector<std::string> names;
                std::string length;
                // A chord like "[C4 E4 G4]q" may span several tokens. Every name in it starts on
                // the same beat, and the beat then advances once, by the length written after ']'.
                if (tokens[i][0] == '[') {
                    std::string group = tokens[i].substr(1);
                    while (group.find(']') == std::string::npos) {
                        if (++i >= tokens.size()) throw std::runtime_error("unclosed chord in " + where);
                        names.push_back(group);
                        group = tokens[i];
                    }
                    auto close = group.find(']');
                    if (close > 0) names.push_back(group.substr(0, close));
                    length = group.substr(close + 1);
                } else {
                    // The length is the longest tail made only of w, h, q, e, s and '.', so
                    // "C#4q." splits into "C#4" and "q."; a token made only of these characters
                    // throws.
                    std::size_t split = tokens[i].find_last_not_of("whqes.");
                    if (split == std::string::npos) throw std::runtime_error("bad token in " + where);
                    names.push_back(tokens[i].substr(0, split + 1));
                    length = tokens[i].substr(split + 1);
                }
                double beats = parseLength(length, where);
                for (const auto& name : names) {
                    // A rest adds no note, but the beat still advances by its length below.
                    if (name == "r") continue;
                    ScoreNote note;
                    note.beat = beat;
                    note.beats = beats;
                    // A lone K, S, H or O becomes a drum and keeps the default midi; any other
                    // name must parse as a pitch.
                    if (name.size() == 1 && std::string("KSHO").find(name[0]) != std::string::npos) {
                        note.drum = name[0];
                    } else {
                        note.midi = parsePitch(name, where);
                    }
                    track->notes.push_back(note);
                }
                beat += beats;
            }
        }
        // This is rewritten after every note line, so it ends as the beat after the track's last
        // line.
        track->lengthBeats = beat;
    }
    const double loopBeats = score.bars * score.beatsPerBar;
    for (const auto& t : score.tracks) {
        double end = t.lengthBeats;
        // The summed beat lengths are compared with a tolerance of 1e-6 beats.
        if (std::fabs(end - loopBeats) > 1e-6) {
            throw std::runtime_error("track " + t.name + " lasts " + std::to_string(end) + " beats, the loop " + std::to_string(loopBeats));
        }
    }
    return score;
}

} // namespace soundgen
