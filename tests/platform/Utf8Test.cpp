#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Utf8.h"

TEST(Utf8, RoundTripsAndReplacesBrokenBytes) {
  std::string s;
  for (std::uint32_t c : {0x41u, 0xE9u, 0x416u, 0x20ACu, 0x1F600u}) platform::utf8::append(s, c);
  EXPECT_EQ(s, "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80");
  std::string bad;
  platform::utf8::append(bad, 0xD800);  // a lone surrogate cannot be encoded
  EXPECT_EQ(bad, "\xEF\xBF\xBD");
  const std::string cut = "\xE2\x82";  // cut off: each byte reads alone as U+FFFD
  std::size_t i = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(cut.data());
  EXPECT_EQ(platform::utf8::next(b, cut.size(), i), 0xFFFDu);
  EXPECT_EQ(i, 1u);
  const std::string broken = "\xC3" "A";  // lead byte followed by plain ASCII: the 'A' survives
  const auto* br = reinterpret_cast<const unsigned char*>(broken.data());
  i = 0;
  EXPECT_EQ(platform::utf8::next(br, broken.size(), i), 0xFFFDu);
  EXPECT_EQ(platform::utf8::next(br, broken.size(), i), static_cast<std::uint32_t>('A'));
  i = 0;
  const auto* good = reinterpret_cast<const unsigned char*>(s.data());
  std::vector<std::uint32_t> back;
  while (i < s.size()) back.push_back(platform::utf8::next(good, s.size(), i));
  EXPECT_EQ(back, (std::vector<std::uint32_t>{0x41, 0xE9, 0x416, 0x20AC, 0x1F600}));
}

TEST(Utf8, InvalidFormsDecodeAsReplacementCharacters) {
  // Overlong forms, a surrogate and a value past U+10FFFF: the lead byte and each continuation byte
  // read as U+FFFD, and the character after them survives.
  const std::vector<std::uint32_t> fffd2 = {0xFFFD, 0xFFFD, 'A'}, fffd3 = {0xFFFD, 0xFFFD, 0xFFFD, 'A'},
                                   fffd4 = {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 'A'};
  const std::pair<std::string, std::vector<std::uint32_t>> cases[] = {
      {"\xC0\x80" "A", fffd2},          {"\xC1\xBF" "A", fffd2},
      {"\xE0\x80\xAF" "A", fffd3},      {"\xED\xA0\x80" "A", fffd3},
      {"\xED\xBF\xBF" "A", fffd3},      {"\xF0\x80\x80\xAF" "A", fffd4},
      {"\xF4\x90\x80\x80" "A", fffd4},  {"\xF7\xBF\xBF\xBF" "A", fffd4},
      {"\xED\x9F\xBF" "A", {0xD7FF, 'A'}}, {"\xF4\x8F\xBF\xBF" "A", {0x10FFFF, 'A'}},
      {"\xC2\x80" "A", {0x80, 'A'}},     {"\xE0\xA0\x80" "A", {0x800, 'A'}},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::uint32_t> decoded;
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < text.size();) decoded.push_back(platform::utf8::next(b, text.size(), i));
    EXPECT_EQ(decoded, expected) << testing::PrintToString(text);
  }
}
