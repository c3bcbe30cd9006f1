#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/CharLocation.h"
#include "platform/Object.h"

namespace platform::xml {
class XMLDocument;
}
namespace engine::textures {
class Texture;
}
namespace engine::display {
class Image;
class QuadBatch;
class Sprite;
}  // namespace engine::display

namespace engine::text {

class BitmapChar;

// A font drawn from glyph regions of one texture, read from bitmap-font XML. Lays text out inside a
// box with line breaks, word wrapping, shrink-to-fit, kerning and alignment. Constructed without a
// texture and XML it is the built-in "mini" font.
class BitmapFont : public platform::Object {
 public:
  static constexpr std::int32_t NATIVE_SIZE = -1;
  static constexpr const char* MINI = "mini";

  explicit BitmapFont(std::shared_ptr<textures::Texture> texture = nullptr,
                      const platform::xml::XMLDocument* fontXml = nullptr);
  ~BitmapFont() override;

  virtual void dispose();
  virtual BitmapChar* getChar(std::int32_t charID) const;
  virtual void addChar(std::int32_t charID, std::shared_ptr<BitmapChar> bitmapChar);
  virtual std::vector<std::int32_t>& getCharIDs(std::vector<std::int32_t>& result) const;
  std::vector<std::int32_t> getCharIDs() const;
  // True when every character but space, tab and line breaks has a glyph.
  virtual bool hasChars(const std::string& text) const;

  virtual std::shared_ptr<display::Sprite> createSprite(double width, double height, const std::string& text,
                                                        double fontSize = -1, std::uint32_t color = 0xffffff,
                                                        const std::string& hAlign = "center",
                                                        const std::string& vAlign = "center", bool autoScale = true,
                                                        bool kerning = true);
  // Appends one quad per placed glyph (never more than the batch can hold).
  virtual void fillQuadBatch(display::QuadBatch& quadBatch, double width, double height, const std::string& text,
                             double fontSize = -1, std::uint32_t color = 0xffffff,
                             const std::string& hAlign = "center", const std::string& vAlign = "center",
                             bool autoScale = true, bool kerning = true);
  // The layout itself; the locations stay valid until CharLocation::rechargePool.
  virtual CharLocation::Vector* arrangeChars(double width, double height, const std::string& text,
                                             double fontSize = -1, const std::string& hAlign = "center",
                                             const std::string& vAlign = "center", bool autoScale = true,
                                             bool kerning = true);

  virtual const std::string& name() const { return mName; }
  virtual double size() const { return mSize; }
  virtual double lineHeight() const { return mLineHeight; }
  virtual void lineHeight(double value) { mLineHeight = value; }
  virtual const std::string& smoothing() const;
  virtual void smoothing(const std::string& value);
  virtual double baseline() const { return mBaseline; }
  virtual void baseline(double value) { mBaseline = value; }
  virtual double offsetX() const { return mOffsetX; }
  virtual void offsetX(double value) { mOffsetX = value; }
  virtual double offsetY() const { return mOffsetY; }
  virtual void offsetY(double value) { mOffsetY = value; }
  virtual const std::shared_ptr<textures::Texture>& texture() const { return mTexture; }

  std::string className() const override { return "engine.text::BitmapFont"; }

  // The character codes of a UTF-8 text as the layout takes them: UTF-16 code units.
  static void toCodeUnits(const std::string& text, std::vector<std::int32_t>& result);

 protected:
  virtual void parseFontXml(const platform::xml::XMLDocument& fontXml);

 private:
  std::shared_ptr<textures::Texture> mTexture;
  std::map<std::int32_t, std::shared_ptr<BitmapChar>> mChars;
  std::string mName = "unknown";
  double mSize = 14;
  double mLineHeight = 14;
  double mBaseline = 14;
  double mOffsetX = 0;
  double mOffsetY = 0;
  std::shared_ptr<display::Image> mHelperImage;

  static std::vector<CharLocation::Vector*> sLines;
  static std::vector<std::int32_t> sCodes;
};

}  // namespace engine::text
