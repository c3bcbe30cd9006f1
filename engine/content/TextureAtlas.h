#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/geom/Rectangle.h"
#include "platform/xml/XMLDocument.h"

namespace engine::textures {

class Texture;
class SubTexture;

// Named regions of one texture that holds many packed pictures, read from texture-atlas XML
// (<TextureAtlas imagePath=".."><SubTexture name x y width height [frame*] [rotated]/>...).
// Geometry is stored in points: the XML's pixels divided by the atlas texture's scale.
class TextureAtlas : public platform::Object {
 public:
  using Rectangle = platform::geom::Rectangle;

  // The texture must not be null.
  explicit TextureAtlas(std::shared_ptr<Texture> texture, const platform::xml::XMLDocument* atlasXml = nullptr);
  ~TextureAtlas() override;

  // Disposes the atlas texture, which frees every region at once; a second call does nothing.
  virtual void dispose();

  // Exact (case-sensitive) lookup; null when absent.
  virtual std::shared_ptr<Texture> getTexture(const std::string& name) const;
  // Appends the regions whose names begin with `prefix`, in name order.
  virtual std::vector<std::shared_ptr<Texture>>& getTextures(const std::string& prefix,
                                                             std::vector<std::shared_ptr<Texture>>& result) const;
  std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
  // Appends the names that begin with `prefix`, sorted without regard to letter case.
  virtual std::vector<std::string>& getNames(const std::string& prefix, std::vector<std::string>& result) const;
  std::vector<std::string> getNames(const std::string& prefix = "") const;
  // The stored region itself (not a copy), or null.
  virtual const Rectangle* getRegion(const std::string& name) const;
  virtual const Rectangle* getFrame(const std::string& name) const;
  virtual bool getRotation(const std::string& name) const;
  // Replaces an earlier region of that name without disposing it.
  virtual void addRegion(const std::string& name, const Rectangle& region, const Rectangle* frame = nullptr,
                         bool rotated = false);
  virtual void removeRegion(const std::string& name);

  virtual const std::shared_ptr<Texture>& texture() const { return mAtlasTexture; }
  bool disposed() const { return mDisposed; }

  std::string className() const override { return "engine.textures::TextureAtlas"; }

 protected:
  virtual void parseAtlasXml(const platform::xml::XMLDocument& atlasXml);

 private:
  static bool parseBool(const std::string& value);

  std::shared_ptr<Texture> mAtlasTexture;
  std::map<std::string, std::shared_ptr<SubTexture>> mSubTextures;
  mutable std::unique_ptr<std::vector<std::string>> mSubTextureNames;
  bool mDisposed = false;
  static std::vector<std::string> sNames;
};

// Sorts names ascending by their lower-case forms (the order of every name list).
void sortNamesIgnoringCase(std::vector<std::string>& names);

}  // namespace engine::textures
