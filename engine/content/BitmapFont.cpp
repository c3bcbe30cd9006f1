/*
 * Reads a bitmap-font XML description into glyphs cut from one texture, then lays text out for
 * drawing. parseFontXml fills the glyph map and attaches kerning pairs. arrangeChars turns a
 * string into pooled CharLocations by wrapping, shrinking and aligning. fillQuadBatch and
 * createSprite consume those locations and then return them with CharLocation::rechargePool.
 * Layout works in two static scratch vectors shared by every font, so each call overwrites what
 * the previous one left there.
 */
#include "engine/content/BitmapFont.h"

#include <cmath>
#include <string>

#include "engine/content/BitmapChar.h"
#include "engine/content/MiniBitmapFont.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/QuadBatch.h"
#include "engine/gpu/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/UtilityFunctions.h"
#include "platform/Log.h"
#include "platform/Number.h"
#include "platform/NumberParsing.h"
#include "platform/Utf8.h"
#include "platform/xml/XMLDocument.h"

namespace engine::text {

// Line vectors of the current layout pass; cleared at the start of every pass.
std::vector<CharLocation::Vector*> BitmapFont::sLines;
std::vector<std::int32_t> BitmapFont::sCodes;

namespace {
constexpr std::int32_t CHAR_SPACE = 32;
constexpr std::int32_t CHAR_TAB = 9;
constexpr std::int32_t CHAR_NEWLINE = 10;
constexpr std::int32_t CHAR_CARRIAGE_RETURN = 13;
// Sizes above this shrink geometrically when fitting a text to its box.
constexpr double MAX_UNIT_STEP_SIZE = 1024;

}  // namespace

// With neither a texture nor XML, the built-in mini font is used. miniXml keeps that document
// alive while fontXml points into it.
BitmapFont::BitmapFont(std::shared_ptr<textures::Texture> texture, const platform::xml::XMLDocument* fontXml) {
  std::shared_ptr<platform::xml::XMLDocument> miniXml;
  if (!texture && !fontXml) {
    texture = MiniBitmapFont::texture();
    miniXml = MiniBitmapFont::xml();
    fontXml = miniXml.get();
  }
  mTexture = std::move(texture);
  // One image reused for every glyph fillQuadBatch draws; it also carries the font's smoothing
  // setting.
  mHelperImage = std::make_shared<display::Image>(mTexture);
  if (fontXml) parseFontXml(*fontXml);
}

BitmapFont::~BitmapFont() = default;

void BitmapFont::dispose() {
  if (mTexture) mTexture->dispose();
}

void BitmapFont::parseFontXml(const platform::xml::XMLDocument& fontXml) {
  // XML values are in texture pixels; dividing by the texture scale gives points. For example, at
  // scale 2 a size of 32 becomes 16.
  const double scale = mTexture->scale();
  const platform::geom::Rectangle* frame = mTexture->frame();
  // Glyph regions are shifted by the frame's origin when the texture has a frame.
  const double frameX = frame ? frame->x : 0;
  const double frameY = frame ? frame->y : 0;
  auto root = fontXml.root();
  auto info = root.child("info");
  auto common = root.child("common");
  mName = utils::cleanMasterString(info.attribute("face"));
  mSize = platform::parseFloat(info.attribute("size")) / scale;
  mLineHeight = platform::parseFloat(common.attribute("lineHeight")) / scale;
  mBaseline = platform::parseFloat(common.attribute("base")) / scale;
  if (info.attribute("smooth") == "0") smoothing("none");
  // A size of 0 falls back to 16, and a negative size is flipped, so -20 becomes 20.
  if (mSize <= 0) {
    platform::trace("[Engine] Warning: invalid font size in '" + mName + "' font.");
    mSize = mSize == 0.0 ? 16.0 : mSize * -1.0;
  }
  platform::geom::Rectangle region;
  for (const auto& c : root.child("chars").children("char")) {
    std::int32_t id = platform::toInt32(platform::parseInt(c.attribute("id")));
    double xOffset = platform::parseFloat(c.attribute("xoffset")) / scale;
    double yOffset = platform::parseFloat(c.attribute("yoffset")) / scale;
    double xAdvance = platform::parseFloat(c.attribute("xadvance")) / scale;
    region.setTo(platform::parseFloat(c.attribute("x")) / scale + frameX,
                 platform::parseFloat(c.attribute("y")) / scale + frameY,
                 platform::parseFloat(c.attribute("width")) / scale,
                 platform::parseFloat(c.attribute("height")) / scale);
    // Each glyph gets its own sub-texture over the shared font texture.
    auto texture = textures::Texture::fromTexture(mTexture, &region);
    addChar(id, std::make_shared<BitmapChar>(id, texture, xOffset, yOffset, xAdvance));
  }
  for (const auto& k : root.child("kernings").children("kerning")) {
    std::int32_t first = platform::toInt32(platform::parseInt(k.attribute("first")));
    std::int32_t second = platform::toInt32(platform::parseInt(k.attribute("second")));
    double amount = platform::parseFloat(k.attribute("amount")) / scale;
    // A pair is stored on its second character, keyed by the first, because layout asks the
    // current glyph about the one before it. Pairs whose second character has no glyph are
    // dropped.
    if (auto* glyph = getChar(second)) glyph->addKerning(first, amount);
  }
}

BitmapChar* BitmapFont::getChar(std::int32_t charID) const {
  auto it = mChars.find(charID);
  return it == mChars.end() ? nullptr : it->second.get();
}

void BitmapFont::addChar(std::int32_t charID, std::shared_ptr<BitmapChar> bitmapChar) {
  // A later glyph with the same ID replaces the earlier one.
  mChars[charID] = std::move(bitmapChar);
}

std::vector<std::int32_t>& BitmapFont::getCharIDs(std::vector<std::int32_t>& result) const {
  // Appends without clearing result, in ascending ID order because mChars is a std::map.
  for (const auto& entry : mChars) result.push_back(entry.first);
  return result;
}

std::vector<std::int32_t> BitmapFont::getCharIDs() const {
  std::vector<std::int32_t> result;
  return getCharIDs(result);
}

bool BitmapFont::hasChars(const std::string& text) const {
  std::vector<std::int32_t> codes;
  toCodeUnits(text, codes);
  for (std::int32_t code : codes) {
    if (code != CHAR_SPACE && code != CHAR_TAB && code != CHAR_NEWLINE && code != CHAR_CARRIAGE_RETURN &&
        !getChar(code))
      return false;
  }
  return true;
}

// Characters above U+FFFF become surrogate pairs. For U+1F600, c becomes 0xF600, giving 0xD83D
// then 0xDE00.
void BitmapFont::toCodeUnits(const std::string& text, std::vector<std::int32_t>& result) {
  result.clear();
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    std::uint32_t c = platform::utf8::next(s, n, i);
    if (c >= 0x10000) {
      c -= 0x10000;
      result.push_back(std::int32_t(0xD800 + (c >> 10)));
      result.push_back(std::int32_t(0xDC00 + (c & 0x3FF)));
    } else {
      result.push_back(std::int32_t(c));
    }
  }
}

CharLocation::Vector* BitmapFont::arrangeChars(double width, double height, const std::string& text, double fontSize,
                                               const std::string& hAlign, const std::string& vAlign, bool autoScale,
                                               bool kerning) {
  // Empty text gives an empty pooled vector, so callers still have to recharge the pool.
  if (text.empty()) return CharLocation::vectorFromPool();
  // A negative size is a multiple of the native size: -1 gives mSize and -2 gives twice that.
  if (fontSize < 0) fontSize *= -mSize;

  toCodeUnits(text, sCodes);
  const std::int32_t numChars = std::int32_t(sCodes.size());
  bool finished = false;
  double containerWidth = 0, containerHeight = 0, scale = 0;
  double currentY = 0;

  // Each pass lays the whole text out at fontSize. With autoScale, a pass that does not fit
  // shrinks the size and runs again.
  while (!finished) {
    sLines.clear();
    // Layout runs in font units, so the box is divided by the scale. fontSize 32 on a 16-point
    // font gives scale 2, and a 200-wide box becomes 100 units.
    scale = fontSize / mSize;
    containerWidth = width / scale;
    containerHeight = height / scale;

    // When not even one line fits in the height, nothing is placed and finished stays false.
    if (mLineHeight <= containerHeight) {
      std::int32_t lastWhiteSpace = -1;
      std::size_t placedAtWhiteSpace = 0;  // glyphs on the line up to and including that white space
      std::int32_t lastCharID = -1;
      double currentX = 0;
      currentY = 0;
      CharLocation::Vector* currentLine = CharLocation::vectorFromPool();

      for (std::int32_t i = 0; i < numChars; ++i) {
        bool lineFull = false;
        std::int32_t charID = sCodes[std::size_t(i)];
        BitmapChar* bitmapChar = getChar(charID);

        // Line breaks end the line and place no glyph.
        if (charID == CHAR_NEWLINE || charID == CHAR_CARRIAGE_RETURN) {
          lineFull = true;
        } else if (!bitmapChar) {
          platform::trace("[Engine] Missing character: " + std::to_string(charID));
        } else {
          if (charID == CHAR_SPACE || charID == CHAR_TAB) lastWhiteSpace = i;
          if (kerning) currentX += bitmapChar->getKerning(lastCharID);
          CharLocation* location = CharLocation::instanceFromPool(bitmapChar);
          location->x = currentX + bitmapChar->xOffset();
          location->y = currentY + bitmapChar->yOffset();
          currentLine->push_back(location);
          // Remembers how much of the line to keep if a later glyph overflows.
          if (lastWhiteSpace == i) placedAtWhiteSpace = currentLine->size();
          currentX += bitmapChar->xAdvance();
          lastCharID = charID;

          // Overflow is tested against the glyph's right edge, not its advance.
          if (location->x + bitmapChar->width() > containerWidth) {
            // A line with no space cannot wrap, so under autoScale the pass is abandoned and the
            // size shrinks instead.
            if (autoScale && lastWhiteSpace == -1) break;
            // Only what was placed after the break moves on: characters missing from the font
            // between the break and here placed nothing.
            std::size_t numCharsToRemove = lastWhiteSpace == -1 ? 1 : currentLine->size() - placedAtWhiteSpace;
            // Take "ab cd" overflowing at d: three glyphs up to the space stay, two are removed, i
            // returns to the space, and c starts the next line.
            currentLine->resize(currentLine->size() - numCharsToRemove);
            // A single glyph wider than the box leaves an empty line, which ends the pass as not
            // fitting.
            if (currentLine->empty()) break;
            // Without a space, i - 1 makes the loop's increment revisit the overflowing character
            // on the new line.
            i = lastWhiteSpace == -1 ? i - 1 : lastWhiteSpace;
            lineFull = true;
          }
        }

        // The last character always closes the pass, even when it also ended a line.
        if (i == numChars - 1) {
          sLines.push_back(currentLine);
          finished = true;
        } else if (lineFull) {
          sLines.push_back(currentLine);
          // After a wrap at a space, that space is the line's last kept glyph and is removed.
          // sLines holds the same vector, so the removal shows there too.
          if (lastWhiteSpace == i && !currentLine->empty()) currentLine->pop_back();
          // A new line is started only if it fits in the box; otherwise the pass stops unfinished.
          if (currentY + 2 * mLineHeight <= containerHeight) {
            currentLine = CharLocation::vectorFromPool();
            currentX = 0;
            currentY += mLineHeight;
            lastWhiteSpace = -1;
            placedAtWhiteSpace = 0;
            lastCharID = -1;
          } else {
            break;
          }
        }
      }
    }

    // Shrinking stops once the size is 3 or less.
    if (autoScale && !finished && fontSize > 3) {
      // One point at a time through any size text is set in; far above that, a step of one would
      // take forever (or change nothing at all), so the size shrinks by an eighth.
      fontSize -= fontSize > MAX_UNIT_STEP_SIZE ? fontSize / 8 : 1;
    } else {
      // Without autoScale, or at the smallest size, whatever lines were placed are kept, even if
      // cut short.
      finished = true;
    }
  }

  CharLocation::Vector* finalLocations = CharLocation::vectorFromPool();
  const std::size_t numLines = sLines.size();
  // Bottom of the last placed line, used for vertical alignment.
  const double bottom = currentY + mLineHeight;
  std::int32_t yOffset = 0;
  // Offsets are truncated to whole units. With box height 100, currentY 20 and lineHeight 20,
  // bottom is 40, giving 60 for bottom and 30 for center.
  if (vAlign == "bottom") yOffset = platform::toInt32(containerHeight - bottom);
  else if (vAlign == "center") yOffset = platform::toInt32((containerHeight - bottom) / 2);

  for (std::size_t lineID = 0; lineID < numLines; ++lineID) {
    CharLocation::Vector& line = *sLines[lineID];
    if (line.empty()) continue;
    CharLocation* lastLocation = line.back();
    // The pen position after the last glyph; subtracting xOffset recovers where the pen stood
    // before it.
    double right = lastLocation->x - lastLocation->bitmapChar->xOffset() + lastLocation->bitmapChar->xAdvance();
    std::int32_t xOffset = 0;
    if (hAlign == "right") xOffset = platform::toInt32(containerWidth - right);
    else if (hAlign == "center") xOffset = platform::toInt32((containerWidth - right) / 2);
    for (CharLocation* location : line) {
      // Alignment and the font's offsets are added in font units, and the sum is scaled back to
      // box coordinates.
      location->x = scale * (location->x + xOffset + mOffsetX);
      location->y = scale * (location->y + yOffset + mOffsetY);
      location->scale = scale;
      // Zero-size glyphs such as spaces shaped the layout but produce no output.
      if (location->bitmapChar->width() > 0 && location->bitmapChar->height() > 0) finalLocations->push_back(location);
    }
  }
  return finalLocations;
}

void BitmapFont::fillQuadBatch(display::QuadBatch& quadBatch, double width, double height, const std::string& text,
                               double fontSize, std::uint32_t color, const std::string& hAlign,
                               const std::string& vAlign, bool autoScale, bool kerning) {
  CharLocation::Vector* charLocations = arrangeChars(width, height, text, fontSize, hAlign, vAlign, autoScale, kerning);
  mHelperImage->setColor(color);
  // A batch holds at most MAX_NUM_QUADS quads; glyphs beyond that are cut rather than overflowing
  // its 16-bit indices.
  bool cut = false;
  for (CharLocation* location : *charLocations) {
    if (quadBatch.numQuads() >= display::QuadBatch::MAX_NUM_QUADS) {
      cut = true;
      break;
    }
    mHelperImage->setTexture(location->bitmapChar->texture());
    // The image is resized to the new glyph texture before it is positioned and scaled.
    mHelperImage->readjustSize();
    mHelperImage->setX(location->x);
    mHelperImage->setY(location->y);
    mHelperImage->setScaleX(location->scale);
    mHelperImage->setScaleY(location->scale);
    quadBatch.addImage(*mHelperImage, 1.0, nullptr, "");
  }
  if (cut) {
    platform::trace("[Engine] Text cut at " + std::to_string(display::QuadBatch::MAX_NUM_QUADS) + " glyphs.");
  }
  // Returns every outstanding location and vector to the pool, including ones from other
  // unrecharged layouts.
  CharLocation::rechargePool();
}

std::shared_ptr<display::Sprite> BitmapFont::createSprite(double width, double height, const std::string& text,
                                                          double fontSize, std::uint32_t color,
                                                          const std::string& hAlign, const std::string& vAlign,
                                                          bool autoScale, bool kerning) {
  CharLocation::Vector* charLocations = arrangeChars(width, height, text, fontSize, hAlign, vAlign, autoScale, kerning);
  auto sprite = std::make_shared<display::Sprite>();
  for (CharLocation* location : *charLocations) {
    // Each glyph gets its own image, so the sprite stays valid after the pool is recharged.
    auto image = location->bitmapChar->createImage();
    image->setX(location->x);
    image->setY(location->y);
    image->setScaleX(location->scale);
    image->setScaleY(location->scale);
    image->setColor(color);
    sprite->addChild(image);
  }
  CharLocation::rechargePool();
  return sprite;
}

// Smoothing is stored on the helper image only.
const std::string& BitmapFont::smoothing() const { return mHelperImage->smoothing(); }
void BitmapFont::smoothing(const std::string& value) { mHelperImage->setSmoothing(value); }

}  // namespace engine::text
