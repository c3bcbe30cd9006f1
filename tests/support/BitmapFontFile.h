#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

// A bitmap-font description read as plain data, for checking generated fonts. Tests only: the
// engine reads fonts through its own BitmapFont.
struct BitmapFontFile {
    using Attributes = std::map<std::string, std::string>;

    bool ok = false;
    std::string error;
    std::string root;
    Attributes info;
    Attributes common;
    std::vector<Attributes> pages;
    std::vector<Attributes> chars;
    std::vector<Attributes> kernings;

    bool hasChar(int id) const;
    static BitmapFontFile load(const std::string& path);
};

} // namespace test_support
