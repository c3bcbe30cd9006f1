#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A PNG file (8-bit RGBA) of the given ARGB pixels, row by row from the top: fixtures made in the test.
std::vector<std::uint8_t> makePng(int width, int height, const std::vector<std::uint32_t>& argb);
// The same, filled with one colour.
std::vector<std::uint8_t> makePng(int width, int height, std::uint32_t argb);
// Writes bytes to a file, creating its folders.
void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);

}  // namespace testsupport
