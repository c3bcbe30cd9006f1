#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "platform/Object.h"

namespace engine::textures {
class Texture;
}
namespace engine::display {
class Image;
}

namespace engine::text {

// One glyph of a bitmap font: its region of the font texture, where it sits relative to the pen and
// how far the pen moves after it, and the kerning amounts keyed by the character before it.
class BitmapChar : public platform::Object {
 public:
  BitmapChar(std::int32_t id, std::shared_ptr<textures::Texture> texture, double xOffset, double yOffset,
             double xAdvance);

  virtual void addKerning(std::int32_t charID, double amount);
  // 0 when no amount is stored for that preceding character.
  virtual double getKerning(std::int32_t charID) const;
  virtual std::shared_ptr<display::Image> createImage() const;

  virtual std::int32_t charID() const { return mCharID; }
  virtual double xOffset() const { return mXOffset; }
  virtual double yOffset() const { return mYOffset; }
  virtual double xAdvance() const { return mXAdvance; }
  virtual const std::shared_ptr<textures::Texture>& texture() const { return mTexture; }
  virtual double width() const;
  virtual double height() const;

  std::string className() const override { return "engine.text::BitmapChar"; }

 private:
  std::shared_ptr<textures::Texture> mTexture;
  std::int32_t mCharID;
  double mXOffset;
  double mYOffset;
  double mXAdvance;
  std::unique_ptr<std::map<std::int32_t, double>> mKernings;
};

}  // namespace engine::text
