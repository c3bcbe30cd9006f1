/*
 * Maps names to sub-textures that cut regions out of one atlas texture. Regions come from the
 * constructor's XML or from `addRegion`, and each sub-texture is stored under its name. A name
 * list sorted ignoring case is built lazily on the first name query. It is dropped whenever a
 * region is added or removed. Disposing the atlas disposes the shared texture once.
 */
#include "engine/content/TextureAtlas.h"

#include <algorithm>
#include <cctype>

#include "engine/gpu/SubTexture.h"
#include "engine/gpu/Texture.h"
#include "platform/NumberParsing.h"

namespace engine::textures {

// Scratch list shared by all atlases; `getTextures` fills it and clears it again on each call.
std::vector<std::string> TextureAtlas::sNames;

namespace {
std::string lower(const std::string& s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
}  // namespace

// The sort is stable, so names that differ only in case keep their input order.
void sortNamesIgnoringCase(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
}

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture, const platform::xml::XMLDocument* atlasXml)
    : mAtlasTexture(std::move(texture)) {
  if (atlasXml) parseAtlasXml(*atlasXml);
}

TextureAtlas::~TextureAtlas() = default;

void TextureAtlas::dispose() {
  if (mDisposed) return;
  mDisposed = true;
  if (mAtlasTexture) mAtlasTexture->dispose();
}

void TextureAtlas::parseAtlasXml(const platform::xml::XMLDocument& atlasXml) {
  // The XML gives pixels, and each value is divided by the texture's scale, e.g. x = 200 at scale
  // 2 gives 100 points.
  const double scale = mAtlasTexture->scale();
  Rectangle region, frame;
  for (const auto& sub : atlasXml.root().children("SubTexture")) {
    std::string name = sub.attribute("name");
    auto read = [&](const char* attribute) { return platform::parseFloat(sub.attribute(attribute)) / scale; };
    double x = read("x"), y = read("y"), width = read("width"), height = read("height");
    double frameX = read("frameX"), frameY = read("frameY"), frameWidth = read("frameWidth"),
           frameHeight = read("frameHeight");
    bool rotated = parseBool(sub.attribute("rotated"));
    region.setTo(x, y, width, height);
    frame.setTo(frameX, frameY, frameWidth, frameHeight);
    // A frame is attached only when both frame dimensions are positive.
    if (frameWidth > 0 && frameHeight > 0)
      addRegion(name, region, &frame, rotated);
    else
      addRegion(name, region, nullptr, rotated);
  }
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
  auto it = mSubTextures.find(name);
  return it == mSubTextures.end() ? nullptr : it->second;
}

// Appends to `result` without clearing it, in the sorted order of `getNames`.
std::vector<std::shared_ptr<Texture>>& TextureAtlas::getTextures(const std::string& prefix,
                                                                 std::vector<std::shared_ptr<Texture>>& result) const {
  getNames(prefix, sNames);
  for (const auto& name : sNames) result.push_back(getTexture(name));
  sNames.clear();
  return result;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
  std::vector<std::shared_ptr<Texture>> result;
  getTextures(prefix, result);
  return result;
}

std::vector<std::string>& TextureAtlas::getNames(const std::string& prefix, std::vector<std::string>& result) const {
  // The sorted list is rebuilt only after a region change has dropped it.
  if (!mSubTextureNames) {
    auto names = std::make_unique<std::vector<std::string>>();
    names->reserve(mSubTextures.size());
    for (const auto& entry : mSubTextures) names->push_back(entry.first);
    sortNamesIgnoringCase(*names);
    mSubTextureNames = std::move(names);
  }
  for (const auto& name : *mSubTextureNames)
    if (startsWith(name, prefix)) result.push_back(name);
  return result;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
  std::vector<std::string> result;
  getNames(prefix, result);
  return result;
}

const TextureAtlas::Rectangle* TextureAtlas::getRegion(const std::string& name) const {
  auto it = mSubTextures.find(name);
  // Points into the stored sub-texture, so it is valid only while that region stays in the atlas.
  return it == mSubTextures.end() ? nullptr : &it->second->region();
}

const TextureAtlas::Rectangle* TextureAtlas::getFrame(const std::string& name) const {
  auto it = mSubTextures.find(name);
  return it == mSubTextures.end() ? nullptr : it->second->frame();
}

bool TextureAtlas::getRotation(const std::string& name) const {
  auto it = mSubTextures.find(name);
  return it != mSubTextures.end() && it->second->rotated();
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, const Rectangle* frame, bool rotated) {
  // Reusing a name replaces the earlier sub-texture in the map.
  mSubTextures[name] = std::make_shared<SubTexture>(mAtlasTexture, &region, false, frame, rotated);
  mSubTextureNames.reset();
}

void TextureAtlas::removeRegion(const std::string& name) {
  auto it = mSubTextures.find(name);
  if (it != mSubTextures.end()) {
    // A removed region's sub-texture is disposed as well as dropped.
    it->second->dispose();
    mSubTextures.erase(it);
  }
  // The name cache is dropped even when the name was absent.
  mSubTextureNames.reset();
}

// Only "true", in any letter case, reads as true; any other text, including an empty string, reads
// as false.
bool TextureAtlas::parseBool(const std::string& value) { return lower(value) == "true"; }

}  // namespace engine::textures
