// The generated bitmap fonts: every text the game shows has its glyphs, the scale-2 description is
// the scale-1 one with every measure doubled, and the textures match their descriptions.
#include "tests/support/ArtBundle.h"
#include "tests/support/BitmapFontFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using test_support::BitmapFontFile;

// Ends with a slash so that folder names such as "embedded/" or "fonts_1/" can be appended
// directly.
const std::string kBundle = std::string(DRIFTON_SOURCE_DIR) + "/bundle/";

// Every text of the four languages, as the game shows them.
const std::vector<std::string> kTexts = {
    // TUTORIAL_RIGHT
    "tap right side\nto move", "toca no lado\ndireito do ecrã\npara mover", "appuyez à droite pour avancer",
    "тапните по правой стороне, чтобы двигаться вперед",
    // TUTORIAL_LEFT
    "tap left side\nto jump", "toca no lado\nesquerdo do ecrã\npara saltar", "appuyez à gauche pour sauter",
    "тапните по левой стороне, чтобы преодолеть препятствие",
    // TAP_TO_PLAY
    "tap to play", "toca para jogar", "appuyez pour jouer", "тапните, чтобы начать",
    // TAP_TO_CONTINUE
    "tap to continue", "toca para continuar", "appuyez pour continuer", "продолжить",
    // TAP_TO_SKIP
    "tap to skip", "toca para passar à frente", "appuyez pour passer", "пропустить",
    // TAP_TO_RESTART
    "tap to restart", "toca para recomeçar", "appuyez pour\nrecommencer !", "начать заново",
    // PAUSED
    "paused", "pausa", "pause", "пауза",
    // WRONG_TAP
    "wrong tap!", "toque errado!", "mauvais côté !", "неверный тап!",
    // BEST_SCORE
    "best score", "melhor pontuação", "meilleur score", "лучший счет",
    // RATE_US
    "like the game?\nrate us!", "gostas do jogo? dá-nos o teu voto!", "vous aimez le jeu ?\nnotez-le !",
    "нравится игра? проголосуйте за нас!",
    // SHARE_US
    "wow! perfect score.\nwant to share?", "excelente pontuação! queres partilhar?",
    "wow ! score parfait.\nvoulez-vous partager ?", "отличный результат!\nне хотите им поделиться?",
    // NEW_BEST
    "new best!", "nova melhor pontuação!", "nouveau meilleur score !", "новый рекорд!",
    // SELECTED
    "selected", "selecionado", "sélectionné", "выбран",
    // TAP_LEFT
    "tap left", "toca à esquerda", "appuyez à gauche", "тап слева",
    // TAP_RIGHT
    "tap right", "toca à direita", "appuyez à droite", "тап справа",
    // CREDITS_PROGRAMMING, CREDITS_ART, CREDITS_SOUND
    "programming / game design", "программирование", "art", "арт", "music", "музыка",
    // SHARE_MESSAGE
    "OMG! I scored % points in #Drifton.", "OMG! Consegui % pontos no #Drifton.",
    "OMG ! j'ai fait % points à #Drifton.", "Мой результат в #Drifton % очков. Это реально круто!",
    // Texts the screens compose around numbers: score, best score, gold, coin gains.
    "score: 0123456789", "best score: 42", " 150", "(+12)", "+3",
    // Credited names are lower-case Latin, and Cyrillic in Russian: every letter of both alphabets.
    "abcdefghijklmnopqrstuvwxyz", "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
};

// Decodes UTF-8 by its lead byte: below 0x80 is one byte, 110xxxxx starts two, 1110xxxx starts
// three, and any other lead is read as four. Each continuation byte adds its low six bits. For
// "ё", 0xD1 0x91 gives 0x11, then (0x11 << 6) | 0x11 = 0x451.
std::vector<int> codePoints(const std::string& utf8) {
    std::vector<int> out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        int cp = 0;
        int extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else { cp = c & 0x07; extra = 3; }
        for (int k = 1; k <= extra; ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        out.push_back(cp);
        // Skipping the lead byte and its continuation bytes together keeps the index on the next
        // character's lead byte.
        i += 1 + extra;
    }
    return out;
}

// A failed load is recorded as a test failure with the loader's error but does not stop the test,
// so later checks still run on whatever was read.
BitmapFontFile loadFont(const std::string& name) {
    BitmapFontFile font = BitmapFontFile::load(kBundle + "embedded/" + name);
    EXPECT_TRUE(font.ok) << font.error;
    return font;
}

// Width and height from a PNG's header.
bool pngSize(const std::string& path, std::uint32_t& width, std::uint32_t& height) {
    // A PNG begins with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type
    // at offset 12, then its width at 16 and height at 20; 24 bytes cover all of that. On a short
    // file or a wrong signature or type, width and height are left as the caller set them.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return false;
    }
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature, signature + 8, header) || std::string(reinterpret_cast<char*>(header + 12), 4) != "IHDR") {
        return false;
    }
    // Reads four bytes most significant first: 00 00 02 BC gives 700.
    auto be32 = [&](int at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) | (std::uint32_t(header[at + 2]) << 8) |
               std::uint32_t(header[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return true;
}

// One generated font: the base name of its _small.xml and _big.xml descriptions, the face name
// both must declare, and the texture file their single page must name.
struct FontCase {
    const char* description; // base name of the two descriptions
    const char* face;
    const char* texture;
};

// Run once per FontCase listed in the instantiation below.
class BitmapFontAssets : public ::testing::TestWithParam<FontCase> {};

TEST_P(BitmapFontAssets, DescriptionsNameTheirFaceAndTexture) {
    for (const char* scale : {"_small.xml", "_big.xml"}) {
        BitmapFontFile font = loadFont(std::string(GetParam().description) + scale);
        EXPECT_EQ(font.root, "font");
        EXPECT_EQ(font.info["face"], GetParam().face);
        ASSERT_EQ(font.pages.size(), 1u);
        EXPECT_EQ(font.pages[0]["file"], GetParam().texture);
        EXPECT_TRUE(font.hasChar(32)) << "the space must have a glyph, or it would not advance the pen";
        EXPECT_GT(std::stoi(font.info["size"]), 0);
    }
}

// Small and big descriptions are paired by index, so both must list the same glyphs and kerning
// pairs in the same order. Every measure of the big one is then exactly twice the small one: an
// xadvance of 13 must become 26.
TEST_P(BitmapFontAssets, BigDescriptionDoublesEveryMeasureOfTheSmallOne) {
    BitmapFontFile small = loadFont(std::string(GetParam().description) + "_small.xml");
    BitmapFontFile big = loadFont(std::string(GetParam().description) + "_big.xml");
    auto twice = [](const std::string& a, const std::string& b, const std::string& what) {
        EXPECT_EQ(2 * std::stoi(a), std::stoi(b)) << what;
    };
    twice(small.info["size"], big.info["size"], "size");
    for (const char* key : {"lineHeight", "base", "scaleW", "scaleH"}) {
        twice(small.common[key], big.common[key], key);
    }
    ASSERT_EQ(small.chars.size(), big.chars.size());
    for (std::size_t i = 0; i < small.chars.size(); ++i) {
        auto& s = small.chars[i];
        auto& b = big.chars[i];
        ASSERT_EQ(s["id"], b["id"]);
        for (const char* key : {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance"}) {
            twice(s[key], b[key], "char " + s["id"] + " " + key);
        }
    }
    ASSERT_EQ(small.kernings.size(), big.kernings.size());
    for (std::size_t i = 0; i < small.kernings.size(); ++i) {
        ASSERT_EQ(small.kernings[i]["first"], big.kernings[i]["first"]);
        ASSERT_EQ(small.kernings[i]["second"], big.kernings[i]["second"]);
        twice(small.kernings[i]["amount"], big.kernings[i]["amount"], "kerning amount");
    }
}

// The small description belongs to the texture in fonts_1 and the big one to fonts_2. Each
// texture's real size must equal the scaleW and scaleH its description states, and every glyph
// rectangle must end inside it.
TEST_P(BitmapFontAssets, TexturesMatchTheirDescriptionsAndHoldEveryGlyph) {
    const std::pair<const char*, const char*> scales[] = {{"fonts_1/", "_small.xml"}, {"fonts_2/", "_big.xml"}};
    for (const auto& [folder, suffix] : scales) {
        BitmapFontFile font = loadFont(std::string(GetParam().description) + suffix);
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(pngSize(kBundle + folder + GetParam().texture, width, height)) << folder << GetParam().texture;
        EXPECT_EQ(std::to_string(width), font.common["scaleW"]);
        EXPECT_EQ(std::to_string(height), font.common["scaleH"]);
        for (auto& c : font.chars) {
            // stoul keeps the sums unsigned, matching the unsigned width and height read from the
            // PNG.
            EXPECT_LE(std::stoul(c["x"]) + std::stoul(c["width"]), width) << "char " << c["id"];
            EXPECT_LE(std::stoul(c["y"]) + std::stoul(c["height"]), height) << "char " << c["id"];
        }
    }
}

// The name generator labels each instance by its face, so results read as .../text and
// .../big_digits.
INSTANTIATE_TEST_SUITE_P(Game, BitmapFontAssets,
                         ::testing::Values(FontCase{"text_font", "text", "text.png"}, FontCase{"digits_font", "big_digits", "digits.png"}),
                         [](const auto& info) { return std::string(info.param.face); });

// Every text is decoded into code points and checked against both sizes of the text font.
TEST(BitmapFontCoverage, TextFontHasAGlyphForEveryCharacterOfEveryLanguage) {
    for (const char* scale : {"text_font_small.xml", "text_font_big.xml"}) {
        BitmapFontFile font = loadFont(scale);
        std::set<int> missing;
        for (const auto& text : kTexts) {
            for (int cp : codePoints(text)) {
                // The newline only breaks lines in these texts and is never looked up as a glyph.
                if (cp != '\n' && !font.hasChar(cp)) {
                    missing.insert(cp);
                }
            }
        }
        // The set drops repeats and keeps ascending order; numbers are written in decimal, so a
        // missing "ё" shows as " U+1105".
        std::string list;
        for (int cp : missing) list += " U+" + std::to_string(cp);
        EXPECT_TRUE(missing.empty()) << scale << " lacks" << list;
    }
}

TEST(BitmapFontCoverage, DigitFontHasEveryDigitAndTheSignsBesideNumbers) {
    for (const char* scale : {"digits_font_small.xml", "digits_font_big.xml"}) {
        BitmapFontFile font = loadFont(scale);
        // Digits, the space, and the plus, minus and colon signs are the characters this font must
        // supply.
        for (char c : std::string("0123456789 +-:")) {
            EXPECT_TRUE(font.hasChar(c)) << scale << " lacks '" << c << "'";
        }
    }
}

} // namespace

namespace {

// Where a one-line text's glyphs reach at `size`: across from its pen's start, and up and down from the
// middle of its line.
struct Extent {
  // Measured at the requested size: left and right from the pen's start, top and bottom from the
  // line's middle, with negative values above it.
  double left = 0, right = 0, top = 0, bottom = 0;
};

// k converts description units to the drawn size: a font described at size 60 and drawn at 40
// gives k = 2/3. Glyphs are found by id and kerning by (first, second) pair. Every code point of
// the text must have a glyph, or chars.at throws.
Extent extentOf(const BitmapFontFile& font, const std::string& text, double size) {
  const double k = size / std::stod(font.info.at("size"));
  std::map<int, const BitmapFontFile::Attributes*> chars;
  for (const auto& c : font.chars) chars[std::stoi(c.at("id"))] = &c;
  std::map<std::pair<int, int>, int> kernings;
  for (const auto& kp : font.kernings) kernings[{std::stoi(kp.at("first")), std::stoi(kp.at("second"))}] = std::stoi(kp.at("amount"));
  // The bounds start far outside any real glyph, so the first inked glyph sets all four.
  double x = 0, left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
  // No kerning pair starts with -1, so the first glyph is never kerned.
  int previous = -1;
  for (int cp : codePoints(text)) {
    const auto& c = *chars.at(cp);
    // Kerning shifts the pen before the glyph is placed, which moves this glyph's box as well as
    // everything after it.
    if (auto kp = kernings.find({previous, cp}); kp != kernings.end()) x += kp->second;
    // Zero-width glyphs such as the space still advance the pen but do not widen the extent.
    if (std::stoi(c.at("width")) > 0) {
      left = std::min(left, x + std::stoi(c.at("xoffset")));
      right = std::max(right, x + std::stoi(c.at("xoffset")) + std::stoi(c.at("width")));
      top = std::min(top, double(std::stoi(c.at("yoffset"))));
      bottom = std::max(bottom, double(std::stoi(c.at("yoffset")) + std::stoi(c.at("height"))));
    }
    x += std::stoi(c.at("xadvance"));
    previous = cp;
  }
  // A label centres its line box, one line height tall, on its position.
  const double middle = std::stod(font.common.at("lineHeight")) / 2;
  // Offsets are measured from the top of the line box. Subtracting half the line height makes them
  // relative to the label's position: with lineHeight 70, a yoffset of 10 becomes -25 before
  // scaling.
  return {left * k, right * k, (top - middle) * k, (bottom - middle) * k};
}

TEST(BitmapFontLook, LightTextHasADarkBorderAndShadow) {
  // Text is drawn white (tinted) over any sky, clouds included: the outermost inked pixel of every glyph row
  // seen from the left, and of every glyph column seen from below, must be dark, and there must be white ink.
  const std::pair<const char*, const char*> scales[] = {{"fonts_1/", "_font_small.xml"}, {"fonts_2/", "_font_big.xml"}};
  // Both scales and both fonts must pass, since each texture is drawn separately.
  for (const auto& [folder, suffix] : scales) {
    for (const char* name : {"text", "digits"}) {
      SCOPED_TRACE(std::string(folder) + name);
      BitmapFontFile font = loadFont(name + std::string(suffix));
      testsupport::BundlePicture texture;
      testsupport::pngPicture(kBundle + folder + name + ".png", texture);
      const int w = int(texture.width);
      const std::vector<unsigned char> rgba = testsupport::pictureRgba(texture);
      ASSERT_FALSE(rgba.empty());
      // Pixels are stored row by row at four bytes each, red, green, blue, alpha.
      auto pixel = [&](int x, int y) { return &rgba[(std::size_t(y) * w + x) * 4]; };
      // Pixels with alpha below 160 count as background when looking for a glyph's edge.
      auto inked = [&](int x, int y) { return pixel(x, y)[3] >= 160; };
      // Brightness is weighted 0.3, 0.6 and 0.1 in integers and must stay at 120 or below to count
      // as dark. White gives 255 and is light; grey 80, 80, 80 gives 80 and is dark.
      auto light = [&](int x, int y) { return (pixel(x, y)[0] * 3 + pixel(x, y)[1] * 6 + pixel(x, y)[2]) / 10 > 120; };
      int lightEdges = 0, whiteInk = 0;
      for (const auto& c : font.chars) {
        const int x0 = std::stoi(c.at("x")), y0 = std::stoi(c.at("y"));
        const int x1 = x0 + std::stoi(c.at("width")), y1 = y0 + std::stoi(c.at("height"));
        // Within each glyph row, scans from the left to the first inked pixel; if that pixel is
        // light, the row's edge has no dark border.
        for (int y = y0; y < y1; ++y) {
          int x = x0;
          while (x < x1 && !inked(x, y)) ++x;
          // The comparison adds 0 or 1; a row with no ink adds nothing.
          lightEdges += x < x1 && light(x, y);
        }
        // Within each glyph column, scans up from the bottom to the first inked pixel, where the
        // shadow should be.
        for (int x = x0; x < x1; ++x) {
          int y = y1 - 1;
          while (y >= y0 && !inked(x, y)) --y;
          lightEdges += y >= y0 && light(x, y);
          // Fully opaque pixels with full red and blue count as white ink that a tint can colour.
          for (y = y0; y < y1; ++y) whiteInk += pixel(x, y)[3] == 255 && pixel(x, y)[0] == 255 && pixel(x, y)[2] == 255;
        }
      }
      EXPECT_EQ(lightEdges, 0) << "glyph edges without a dark border";
      EXPECT_GT(whiteInk, 0) << "no white ink to tint";
    }
  }
}

// Lays out texts from the small fonts as the screens do and checks that they stay clear of the
// card and the other label.
TEST(BitmapFontLook, TextsKeepClearOfWhatTheScreensPutBesideThem) {
  BitmapFontFile text = loadFont("text_font_small.xml");
  BitmapFontFile digits = loadFont("digits_font_small.xml");
  testsupport::ArtBundle art({kBundle + "art_1"});
  // The selection writes "selected" at size 40 across its card.
  const Extent sign = extentOf(text, "selected", 40);
  // The 8 units of slack keep the word off the card's border.
  EXPECT_LE(sign.right - sign.left, art.pictures().at("char_button_back").width - 8);
  // The end of a run shows the score (size 130, centred at y 100, its shadow copy 10 lower) over
  // "best score: N" (size 50, at y 175).
  const Extent score = extentOf(digits, "0123456789", 130);
  const Extent best = extentOf(text, "best score: 0123456789", 50);
  // The bottom of the score's shadow must stay strictly above the top of the best-score line: with
  // a score bottom of 40 and a best top of -20, 100 + 40 + 10 = 150 is below 155 and passes.
  EXPECT_LT(100 + score.bottom + 10, 175 + best.top);
}

}  // namespace
