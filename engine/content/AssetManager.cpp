/*
 * Loads assets from URLs, files, embedded classes and containers, and keeps them in named stores
 * of textures, atlases, sounds, XML documents, objects and byte arrays. enqueue turns sources into
 * named queue entries, each with its own copy of the texture options; loadQueue moves the queue
 * into a Run, starts numConnections loads, and each finished entry starts the next. Each entry
 * first goes through loadRawAsset, which reads the data and decodes sounds or images by extension,
 * then through processRawAsset, which inspects remaining bytes and stores the result. Atlas and
 * font XML wait until all entries finish, are processed one per timer tick, and a final 1.0 report
 * follows. A CANCEL event stops runs, and the shared mAlive flag turns deferred callbacks into
 * no-ops after destruction.
 */
#include "engine/content/AssetManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "engine/content/BitmapFont.h"
#include "engine/content/TextField.h"
#include "engine/content/TextureAtlas.h"
#include "engine/gpu/AtfData.h"
#include "engine/gpu/ConcreteTexture.h"
#include "engine/gpu/Engine.h"
#include "engine/gpu/Texture.h"
#include "engine/gpu/TextureOptions.h"
#include "engine/scene/Event.h"
#include "engine/scene/SystemUtil.h"
#include "platform/ByteArray.h"
#include "platform/Errors.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "platform/display3D/Context3D.h"
#include "platform/events/HTTPStatusEvent.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/events/ProgressEvent.h"
#include "platform/filesystem/FileLoader.h"
#include "platform/media/Sound.h"
#include "platform/net/URLLoader.h"
#include "platform/media/SoundChannel.h"
#include "platform/system/System.h"
#include "platform/xml/XMLDocument.h"

namespace engine::utils {

using platform::xml::XMLDocument;
using XmlList = std::vector<std::shared_ptr<XMLDocument>>;

// Shared scratch list used by getTextures to collect names; it is cleared after every use so the
// next call starts empty.
std::vector<std::string> AssetManager::sNames;

namespace {

// Loading entries fills the first 0.9 of reported progress and processing atlas and font XML fills
// the remaining 0.1.
constexpr double PROGRESS_PART_ASSETS = 0.9;
constexpr double PROGRESS_PART_XMLS = 1.0 - PROGRESS_PART_ASSETS;

// Lower-cases byte by byte; the cast to unsigned char keeps bytes above 127 valid input for
// tolower.
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Only http and https URLs go through URLLoader; any other scheme, including file paths, is read
// by FileLoader.
bool isWebUrl(const std::string& url) {
  std::string scheme = platform::net::HttpWorker::scheme(url);
  return scheme == "http" || scheme == "https";
}

// An empty prefix matches every key, so the name getters return all names when given "".
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Prefers the platform error's own message and falls back to what() for other exceptions.
std::string messageOf(const std::exception& e) {
  if (auto* error = dynamic_cast<const platform::Error*>(&e)) return error->message();
  return e.what();
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size()) s.replace(pos, from.size(), to);
  return s;
}

// Word characters of the extension: letters, digits, '_' and '-'.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }
bool isSeparator(char c) { return c == '?' || c == '/' || c == '\\'; }

// The name rule's pattern "([^?/\\]+?)(?:\.([\w-]+))?(?:\?.*)?$", searched from the start. Written
// out by hand: a regular-expression engine recurses per character and long paths could exhaust the stack.
bool matchName(const std::string& s, std::string& name, std::optional<std::string>& extension) {
  // Segments are runs between '?', '/' and '\\'; the name must be the last segment before the end
  // or before the first '?' that follows it.
  const std::size_t n = s.size();
  for (std::size_t p = 0; p < n;) {
    std::size_t j = p;
    while (j < n && !isSeparator(s[j])) ++j;
    // A segment ending at '/' or '\\' is a directory, and an empty segment has no name; for "dir/"
    // both segments fail and the function returns false.
    if (j > p && (j == n || s[j] == '?')) {
      // The shortest name that leaves either nothing or one ".extension" before j.
      for (std::size_t k = p + 1; k <= j; ++k) {
        if (k == j) {
          name = s.substr(p, j - p);
          extension.reset();
          return true;
        }
        // The text after the dot must be all word characters, so "a.b.c" fails at the first dot
        // (".c" follows) and matches at the second: name "a.b", extension "c"; "file." keeps the
        // dot in the name.
        if (s[k] == '.' && k + 1 < j && std::all_of(s.begin() + long(k + 1), s.begin() + long(j), isWordChar)) {
          name = s.substr(p, k - p);
          extension = s.substr(k + 1, j - k - 1);
          return true;
        }
      }
    }
    // No match can start inside this segment: go past the separator that ended it.
    p = j + 1;
  }
  return false;
}

}  // namespace

// Type name used in log and error messages; for Other it follows the stored value's runtime type.
std::string AssetSource::typeName() const {
  switch (kind) {
    case Kind::Url: return "String";
    case Kind::File: return "platform.filesystem::File";
    case Kind::Class: return "Class";
    case Kind::Container: return "Class";
    case Kind::List: return "Array";
    case Kind::Other:
      switch (other.type()) {
        case platform::Variant::Type::Undefined: return "void";
        case platform::Variant::Type::Null: return "null";
        case platform::Variant::Type::Boolean: return "Boolean";
        case platform::Variant::Type::Number: {
          double v = other.toNumber();
          // Whole numbers of magnitude below 2147483648 report "int", e.g. 3.0; 3.5 or 3e10 report
          // "Number".
          if (std::floor(v) == v && std::abs(v) < 2147483648.0) return "int";
          return "Number";
        }
        case platform::Variant::Type::String: return "String";
        case platform::Variant::Type::Array: return "Array";
        case platform::Variant::Type::Map: return "Object";
        case platform::Variant::Type::Function: return "builtin.as$0::MethodClosure";
        case platform::Variant::Type::Reference: return other.reference()->className();
      }
  }
  return "Object";
}

// ---- construction and settings ------------------------------------------------------------------

AssetManager::AssetManager(double scaleFactor, bool useMipmaps)
    // The options' constructor keeps the scale as given; only the setter replaces values not above 0.
    : mDefaultTextureOptions(std::make_shared<textures::TextureOptions>(scaleFactor, useMipmaps, "bgra", false)) {}

// Pending timers, loader listeners and restore callbacks hold this shared flag and do nothing once
// it is false.
AssetManager::~AssetManager() { *mAlive = false; }

// These settings change the default options only; entries already queued keep the clone made when
// they were enqueued.
bool AssetManager::useMipMaps() const { return mDefaultTextureOptions->mipMapping(); }
void AssetManager::useMipMaps(bool value) { mDefaultTextureOptions->mipMapping(value); }
bool AssetManager::textureRepeat() const { return mDefaultTextureOptions->repeat(); }
void AssetManager::textureRepeat(bool value) { mDefaultTextureOptions->repeat(value); }
double AssetManager::scaleFactor() const { return mDefaultTextureOptions->scale(); }
void AssetManager::scaleFactor(double value) { mDefaultTextureOptions->scale(value); }
const std::string& AssetManager::textureFormat() const { return mDefaultTextureOptions->format(); }
void AssetManager::textureFormat(const std::string& value) { mDefaultTextureOptions->format(value); }

// Below 1 is rejected because loadQueue would start no entry and its run would never finish.
void AssetManager::numConnections(std::int32_t value) {
  if (value < 1) throw platform::ArgumentError("numConnections must be at least 1");
  mNumConnections = value;
}

// Messages are built by the callers even when verbose is off; only the trace is skipped.
void AssetManager::log(const std::string& message) const {
  if (mVerbose) platform::trace("[AssetManager] " + message);
}

// ---- stores -------------------------------------------------------------------------------------

template <typename Map>
AssetManager::Names& AssetManager::getDictionaryKeys(const Map& map, const std::string& prefix, Names& result) {
  // Appends to whatever result already holds and then sorts the whole list, earlier contents
  // included.
  for (const auto& entry : map)
    if (startsWith(entry.first, prefix)) result.push_back(entry.first);
  textures::sortNamesIgnoringCase(result);
  return result;
}

// A plain texture wins over an atlas region of the same name; atlases are searched in map order
// and the first match is returned.
std::shared_ptr<textures::Texture> AssetManager::getTexture(const std::string& name) const {
  auto it = mTextures.find(name);
  if (it != mTextures.end()) return it->second;
  for (const auto& entry : mAtlases)
    if (auto texture = entry.second->getTexture(name)) return texture;
  return nullptr;
}

std::vector<std::shared_ptr<textures::Texture>>& AssetManager::getTextures(
    const std::string& prefix, std::vector<std::shared_ptr<textures::Texture>>& result) const {
  // Names come from getTextureNames, so the textures follow its case-insensitive order.
  getTextureNames(prefix, sNames);
  for (const auto& name : sNames) result.push_back(getTexture(name));
  sNames.clear();
  return result;
}

std::vector<std::shared_ptr<textures::Texture>> AssetManager::getTextures(const std::string& prefix) const {
  std::vector<std::shared_ptr<textures::Texture>> result;
  return getTextures(prefix, result);
}

// Plain texture names are sorted first, then atlas region names are appended, so the list is
// sorted again to interleave both.
AssetManager::Names& AssetManager::getTextureNames(const std::string& prefix, Names& result) const {
  getDictionaryKeys(mTextures, prefix, result);
  for (const auto& entry : mAtlases) entry.second->getNames(prefix, result);
  textures::sortNamesIgnoringCase(result);
  return result;
}

AssetManager::Names AssetManager::getTextureNames(const std::string& prefix) const {
  Names result;
  return getTextureNames(prefix, result);
}

std::shared_ptr<textures::TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
  auto it = mAtlases.find(name);
  return it == mAtlases.end() ? nullptr : it->second;
}

std::shared_ptr<platform::media::Sound> AssetManager::getSound(const std::string& name) const {
  auto it = mSounds.find(name);
  return it == mSounds.end() ? nullptr : it->second;
}

AssetManager::Names& AssetManager::getSoundNames(const std::string& prefix, Names& result) const {
  return getDictionaryKeys(mSounds, prefix, result);
}
AssetManager::Names AssetManager::getSoundNames(const std::string& prefix) const {
  Names result;
  return getSoundNames(prefix, result);
}

std::shared_ptr<platform::media::SoundChannel> AssetManager::playSound(
    const std::string& name, double startTime, int loops, const platform::media::SoundTransform* transform) const {
  auto sound = getSound(name);
  return sound ? sound->play(startTime, loops, transform) : nullptr;
}

std::shared_ptr<XMLDocument> AssetManager::getXml(const std::string& name) const {
  auto it = mXmls.find(name);
  return it == mXmls.end() ? nullptr : it->second;
}
AssetManager::Names& AssetManager::getXmlNames(const std::string& prefix, Names& result) const {
  return getDictionaryKeys(mXmls, prefix, result);
}
AssetManager::Names AssetManager::getXmlNames(const std::string& prefix) const {
  Names result;
  return getXmlNames(prefix, result);
}

platform::Variant AssetManager::getObject(const std::string& name) const {
  auto it = mObjects.find(name);
  return it == mObjects.end() ? platform::Variant(nullptr) : it->second;
}
AssetManager::Names& AssetManager::getObjectNames(const std::string& prefix, Names& result) const {
  return getDictionaryKeys(mObjects, prefix, result);
}
AssetManager::Names AssetManager::getObjectNames(const std::string& prefix) const {
  Names result;
  return getObjectNames(prefix, result);
}

std::shared_ptr<platform::ByteArray> AssetManager::getByteArray(const std::string& name) const {
  auto it = mByteArrays.find(name);
  return it == mByteArrays.end() ? nullptr : it->second;
}
AssetManager::Names& AssetManager::getByteArrayNames(const std::string& prefix, Names& result) const {
  return getDictionaryKeys(mByteArrays, prefix, result);
}
AssetManager::Names AssetManager::getByteArrayNames(const std::string& prefix) const {
  Names result;
  return getByteArrayNames(prefix, result);
}

// Checks whether any other atlas, and optionally any plain texture, still holds this texture
// before it may be disposed; a null texture counts as unused.
bool AssetManager::textureInUse(const textures::Texture* texture, const textures::TextureAtlas* except,
                                bool checkPlainTextures) const {
  if (!texture) return false;
  for (const auto& entry : mAtlases)
    if (entry.second.get() != except && entry.second->texture().get() == texture) return true;
  if (checkPlainTextures)
    for (const auto& entry : mTextures)
      if (entry.second.get() == texture) return true;
  return false;
}

// A replaced texture is disposed only when it is a different object and no atlas or other name
// still uses it; the old entry is erased first so it does not count as a user.
void AssetManager::addTexture(const std::string& name, std::shared_ptr<textures::Texture> texture) {
  log("Adding texture '" + name + "'");
  auto it = mTextures.find(name);
  if (it != mTextures.end()) {
    log("Warning: name was already in use; the previous texture will be replaced.");
    auto old = it->second;
    mTextures.erase(it);
    if (old != texture && !textureInUse(old.get())) old->dispose();
  }
  mTextures[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, std::shared_ptr<textures::TextureAtlas> atlas) {
  log("Adding texture atlas '" + name + "'");
  auto it = mAtlases.find(name);
  if (it != mAtlases.end()) {
    log("Warning: name was already in use; the previous atlas will be replaced.");
    auto old = it->second;
    mAtlases.erase(it);
    // The old atlas is disposed only if it differs from the new one, its texture is not in use
    // elsewhere, and the new atlas does not share that texture.
    if (old != atlas && !textureInUse(old->texture().get()) && (!atlas || atlas->texture() != old->texture()))
      old->dispose();
  }
  mAtlases[name] = std::move(atlas);
}

// A replaced sound is dropped from the store without being disposed.
void AssetManager::addSound(const std::string& name, std::shared_ptr<platform::media::Sound> sound) {
  log("Adding sound '" + name + "'");
  if (mSounds.count(name)) log("Warning: name was already in use; the previous sound will be replaced.");
  mSounds[name] = std::move(sound);
}

void AssetManager::addXml(const std::string& name, std::shared_ptr<XMLDocument> xml) {
  log("Adding XML '" + name + "'");
  auto it = mXmls.find(name);
  if (it != mXmls.end()) {
    log("Warning: name was already in use; the previous XML will be replaced.");
    // The replaced document is released through System::disposeXML unless the same document is
    // being added again.
    if (it->second != xml) platform::system::System::disposeXML(it->second.get());
  }
  mXmls[name] = std::move(xml);
}

void AssetManager::addObject(const std::string& name, const platform::Variant& object) {
  log("Adding object '" + name + "'");
  if (mObjects.count(name)) log("Warning: name was already in use; the previous object will be replaced.");
  mObjects[name] = object;
}

void AssetManager::addByteArray(const std::string& name, std::shared_ptr<platform::ByteArray> byteArray) {
  log("Adding byte array '" + name + "'");
  auto it = mByteArrays.find(name);
  if (it != mByteArrays.end()) {
    log("Warning: name was already in use; the previous byte array will be replaced.");
    // The replaced byte array is cleared unless the same array is added again; other holders of it
    // see it empty.
    if (it->second != byteArray) it->second->clear();
  }
  mByteArrays[name] = std::move(byteArray);
}

void AssetManager::removeTexture(const std::string& name, bool dispose) {
  log("Removing texture '" + name + "'");
  auto it = mTextures.find(name);
  if (it == mTextures.end()) return;
  auto texture = it->second;
  // Erasing before the check keeps this entry from counting as a user of its own texture.
  mTextures.erase(it);
  if (dispose && !textureInUse(texture.get())) texture->dispose();
}

void AssetManager::removeTextureAtlas(const std::string& name, bool dispose) {
  log("Removing texture atlas '" + name + "'");
  auto it = mAtlases.find(name);
  if (it == mAtlases.end()) return;
  auto atlas = it->second;
  mAtlases.erase(it);
  // With dispose true, the atlas is still kept alive if another atlas or a plain texture holds its
  // texture.
  if (dispose && !textureInUse(atlas->texture().get())) atlas->dispose();
}

void AssetManager::removeSound(const std::string& name) {
  log("Removing sound '" + name + "'");
  mSounds.erase(name);
}

void AssetManager::removeXml(const std::string& name, bool dispose) {
  log("Removing xml '" + name + "'");
  auto it = mXmls.find(name);
  if (it == mXmls.end()) return;
  if (dispose) platform::system::System::disposeXML(it->second.get());
  // The document is released before its entry is erased, while the iterator still points at it.
  mXmls.erase(it);
}

void AssetManager::removeObject(const std::string& name) {
  log("Removing object '" + name + "'");
  mObjects.erase(name);
}

void AssetManager::removeByteArray(const std::string& name, bool dispose) {
  log("Removing byte array '" + name + "'");
  auto it = mByteArrays.find(name);
  if (it == mByteArrays.end()) return;
  if (dispose) it->second->clear();
  mByteArrays.erase(it);
}

// Frees GPU textures, XML documents and byte array contents but leaves every store's entries in
// place; sounds and objects are not touched. purge clears the stores afterwards.
void AssetManager::dispose() {
  for (const auto& entry : mTextures) entry.second->dispose();
  for (auto it = mAtlases.begin(); it != mAtlases.end(); ++it) {
    // A texture that is also a plain texture, or that an earlier atlas shares, was disposed already.
    const textures::Texture* texture = it->second->texture().get();
    bool disposed = std::any_of(mTextures.begin(), mTextures.end(),
                                [texture](const auto& entry) { return entry.second.get() == texture; }) ||
                    std::any_of(mAtlases.begin(), it,
                                [texture](const auto& entry) { return entry.second->texture().get() == texture; });
    // Each shared texture is disposed exactly once: by the plain texture loop or by the first
    // atlas that holds it.
    if (!disposed) it->second->dispose();
  }
  for (const auto& entry : mXmls) platform::system::System::disposeXML(entry.second.get());
  for (const auto& entry : mByteArrays) entry.second->clear();
}

// The CANCEL event reaches every running queue and every pending entry, so all in-flight loads
// stop reporting.
void AssetManager::purgeQueue() {
  mQueue.clear();
  dispatchEventWith(events::Event::CANCEL);
}

// The queue is cancelled before disposal so no entry still loading adds assets after the stores
// are emptied.
void AssetManager::purge() {
  log("Purging all assets, emptying queue");
  purgeQueue();
  dispose();
  mTextures.clear();
  mAtlases.clear();
  mSounds.clear();
  mXmls.clear();
  mObjects.clear();
  mByteArrays.clear();
}

// ---- queue --------------------------------------------------------------------------------------

void AssetManager::enqueue(const std::vector<AssetSource>& assets) {
  // Lists and directories are expanded recursively; everything else becomes at most one queue
  // entry.
  for (const AssetSource& asset : assets) {
    switch (asset.kind) {
      case AssetSource::Kind::List:
        enqueue(asset.list);
        break;
      case AssetSource::Kind::Container: {
        // A null container is skipped without a message.
        if (!asset.container) break;
        const std::string& qualified = asset.container->className;
        auto colons = qualified.rfind("::");
        if (mVerbose)
          log("Looking for static embedded assets in '" +
              (colons == std::string::npos ? qualified : qualified.substr(colons + 2)) + "'");
        // Every named constant is enqueued first, then every named variable, each under its member
        // name rather than a name taken from a URL.
        for (const auto& [name, assetClass] : asset.container->constants) enqueueWithName(assetClass, name);
        for (const auto& [name, assetClass] : asset.container->variables) enqueueWithName(assetClass, name);
        break;
      }
      case AssetSource::Kind::File:
        if (!asset.file.exists()) {
          log("File or directory not found: '" + asset.file.url() + "'");
        } else if (!asset.file.isHidden()) {
          if (asset.file.isDirectory()) {
            std::vector<AssetSource> listing;
            for (auto& file : asset.file.getDirectoryListing()) listing.emplace_back(std::move(file));
            enqueue(listing);
          } else {
            enqueueWithName(asset);
          }
        }
        break;
      case AssetSource::Kind::Url:
      case AssetSource::Kind::Class:
        enqueueWithName(asset);
        break;
      case AssetSource::Kind::Other:
        log("Ignoring unsupported asset type: " + asset.typeName());
        break;
    }
  }
}

// Returns the name under which the entry will be stored; with no name given it is derived from the
// source by getName.
std::string AssetManager::enqueueWithName(const AssetSource& assetIn, const std::optional<std::string>& nameIn,
                                          const textures::TextureOptions* options) {
  AssetSource asset = assetIn;
  // Files are queued as URLs of their unescaped path, so loadRawAsset only needs to handle URLs
  // and classes.
  if (asset.kind == AssetSource::Kind::File) asset = AssetSource(platform::filesystem::unescapeUrl(assetIn.file.url()));
  // The name is taken from the asset as given, so a file keeps its file name rather than one
  // parsed from its URL.
  std::string name = nameIn ? *nameIn : getName(assetIn);
  std::shared_ptr<textures::TextureOptions> entryOptions =
      options ? options->clone() : mDefaultTextureOptions->clone();
  log("Enqueuing '" + name + "'");
  mQueue.push_back({name, std::move(asset), std::move(entryOptions)});
  return name;
}

// Throws ArgumentError for sources without a usable name, such as Other, a nameless class or a URL
// ending in a separator.
std::string AssetManager::getName(const AssetSource& rawAsset) const {
  std::string text;
  if (rawAsset.kind == AssetSource::Kind::Url)
    text = rawAsset.url;
  else if (rawAsset.kind == AssetSource::Kind::File)
    text = rawAsset.file.name();
  else if (rawAsset.kind == AssetSource::Kind::Class && !rawAsset.assetClass.name.empty())
    return rawAsset.assetClass.name;
  else
    throw platform::ArgumentError("Cannot extract names for objects of type '" + rawAsset.typeName() + "'");
  // "%20" is turned into a space before the basename is taken, e.g. "img/my%20hero.png" gives "my
  // hero".
  auto name = getBasenameFromUrl(replaceAll(text, "%20", " "));
  if (!name || name->empty())
    throw platform::ArgumentError("Could not extract name from String '" + text + "'");
  return *name;
}

// Returns nullopt when no segment qualifies as a name.
std::optional<std::string> AssetManager::getBasenameFromUrl(const std::string& url) {
  std::string name;
  std::optional<std::string> extension;
  if (!matchName(url, name, extension)) return std::nullopt;
  return name;
}

// Returns nullopt either when nothing matches or when the name has no extension.
std::optional<std::string> AssetManager::getExtensionFromUrl(const std::string& url) {
  std::string name;
  std::optional<std::string> extension;
  if (!matchName(url, name, extension)) return std::nullopt;
  return extension;
}

// Only audio and image types give an extension: "Image/PNG; charset=x" becomes "image/png" and
// then "png", while "text/xml" or a bare "audio/" gives nullopt.
std::optional<std::string> AssetManager::extensionFromContentType(const std::string& contentType) {
  std::string type = lower(contentType.substr(0, contentType.find(';')));
  type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
  if (type.empty() || (type.find("audio/") == std::string::npos && type.find("image/") == std::string::npos))
    return std::nullopt;
  std::string extension = type.substr(type.rfind('/') + 1);
  if (extension.empty()) return std::nullopt;
  return extension;
}

// Skips one of the listed leading byte-order marks, then the NUL, LF, CR and space bytes, and
// compares the first other byte with c; empty or all-whitespace data gives false.
bool AssetManager::byteArrayStartsWith(const platform::ByteArray& bytes, char c) {
  const std::uint32_t length = bytes.length();
  const std::uint8_t* b = bytes.data();
  std::uint32_t start = 0;
  if (length >= 4 && ((b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) ||
                      (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)))
    start = 4;
  else if (length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
    start = 3;
  else if (length >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))
    start = 2;
  for (std::uint32_t i = start; i < length; ++i) {
    std::uint8_t byte = b[i];
    if (byte == 0 || byte == 10 || byte == 13 || byte == 32) continue;
    return byte == static_cast<std::uint8_t>(c);
  }
  return false;
}

// ---- queue run ----------------------------------------------------------------------------------

struct AssetManager::Run {
  // Callback for progress from 0 to 1 of the whole run.
  ProgressCallback onProgress;
  bool canceled = false;
  // Shared with every entry's processRawAsset, which adds atlas and font documents here for the
  // final pass.
  std::shared_ptr<XmlList> xmls = std::make_shared<XmlList>();
  std::vector<QueueEntry> assetInfos;
  // Counts entries not yet finished; reaching zero starts the XML pass.
  std::size_t assetCount = 0;
  std::vector<double> assetProgress;
  // Index of the next entry to start; entries start in queue order.
  std::size_t assetIndex = 0;
  // Called either by a CANCEL event or directly by finish, and each path marks the run canceled
  // and unregisters the listener only once.
  events::EventListener cancelListener;
};

void AssetManager::loadQueue(const ProgressCallback& onProgress) {
  // A null callback is rejected because every completion path reports through it.
  if (!onProgress) throw platform::ArgumentError("Argument 'onProgress' must not be null");
  // With nothing queued, 1.0 is reported at once and no Run is made.
  if (mQueue.empty()) {
    onProgress(1.0);
    return;
  }
  // The engine is remembered so entries can make its context current before creating textures.
  mEngine = core::Engine::current();
  if (!mEngine || !mEngine->context())
    throw platform::Error("The Engine instance needs to be ready before assets can be loaded.");

  auto run = std::make_shared<Run>();
  run->onProgress = onProgress;
  // The run works on a copy, so assets enqueued while it loads form a new queue for the next
  // loadQueue call.
  run->assetInfos = mQueue;
  run->assetCount = run->assetInfos.size();
  run->assetProgress.assign(run->assetCount, 0.0);

  // Starts up to numConnections entries at once; with fewer entries, the surplus calls find no
  // entry and do nothing.
  for (std::int32_t i = 0; i < mNumConnections; ++i) loadNextQueueElement(run);

  mQueue.clear();
  ++mNumLoadingQueues;
  std::weak_ptr<Run> weakRun = run;
  // The listener holds the run only weakly, so it does not keep a finished run alive through its
  // own registration.
  run->cancelListener = events::EventListener([this, weakRun] {
    auto r = weakRun.lock();
    if (!r || r->canceled) return;
    removeEventListener(events::Event::CANCEL, r->cancelListener);
    --mNumLoadingQueues;
    r->canceled = true;
  });
  addEventListener(events::Event::CANCEL, run->cancelListener);
}

void AssetManager::loadNextQueueElement(const std::shared_ptr<Run>& run) {
  // Each call starts at most one entry; completions call it again to keep numConnections entries
  // in flight.
  if (run->assetIndex < run->assetInfos.size()) {
    std::size_t index = run->assetIndex++;
    loadQueueElement(run, index);
  }
}

void AssetManager::loadQueueElement(const std::shared_ptr<Run>& run, std::size_t index) {
  if (run->canceled) return;
  const QueueEntry& entry = run->assetInfos[index];
  auto alive = mAlive;
  // Download progress fills only 80% of an entry's share; the last 20% is set when the entry is
  // processed.
  auto onElementProgress = [this, run, index, alive](double ratio) {
    if (*alive && !run->canceled) updateAssetProgress(run, index, ratio * 0.8);
  };
  auto onElementLoaded = [this, run, index, alive] {
    // An entry that ends after a cancel (an upload already under way) reports nothing.
    if (!*alive || run->canceled) return;
    updateAssetProgress(run, index, 1.0);
    // The entry that takes the count to zero starts the XML pass instead of another load.
    if (--run->assetCount > 0)
      loadNextQueueElement(run);
    else
      processXmls(run);
  };
  processRawAsset(entry.name, entry.asset, entry.options, run->xmls, onElementProgress, onElementLoaded);
}

// Reports the mean of all entries' progress scaled to 0.9: with four entries at 1.0, 0.4, 0 and 0
// the report is 1.4 / 4 × 0.9 = 0.315.
void AssetManager::updateAssetProgress(const std::shared_ptr<Run>& run, std::size_t index, double progress) {
  run->assetProgress[index] = progress;
  double sum = 0;
  for (double p : run->assetProgress) sum += p;
  run->onProgress(sum / double(run->assetProgress.size()) * PROGRESS_PART_ASSETS);
}

void AssetManager::processXmls(const std::shared_ptr<Run>& run) {
  auto isAtlas = [](const std::shared_ptr<XMLDocument>& doc) { return doc->root().localName() == "TextureAtlas"; };
  // Atlases go first, keeping the original order within each group, so a font whose page image is
  // an atlas region can be found through getTexture.
  std::stable_partition(run->xmls->begin(), run->xmls->end(), isAtlas);
  auto alive = mAlive;
  // Processing starts on a timer tick rather than inside the last entry's completion callback.
  platform::setTimeout([this, run, alive] {
    if (*alive) processXml(run, 0);
  }, 1);
}

void AssetManager::processXml(const std::shared_ptr<Run>& run, std::size_t index) {
  if (run->canceled) return;
  const std::size_t count = run->xmls->size();
  // With no atlas or font documents, index 0 equals the count and the run finishes at once.
  if (index == count) {
    finish(run);
    return;
  }
  auto xml = (*run->xmls)[index];
  // One broken description is reported and skipped: the run still ends with its final report.
  try {
    std::string rootName = xml->root().localName();
    if (rootName == "TextureAtlas") {
      // The atlas is stored under the basename of its imagePath attribute, which must match the
      // name of an already loaded texture.
      std::string name = getName(AssetSource(xml->root().attribute("imagePath")));
      auto texture = getTexture(name);
      if (texture) {
        addTextureAtlas(name, std::make_shared<textures::TextureAtlas>(texture, xml.get()));
        if (mKeepAtlasXmls)
          addXml(name, xml);
        else
          platform::system::System::disposeXML(xml.get());
      } else {
        log("Cannot create atlas: texture '" + name + "' is missing.");
      }
    } else if (rootName == "font") {
      // A font is registered under the basename of its first page's file attribute.
      std::string name = getName(AssetSource(xml->root().child("pages").child("page").attribute("file")));
      auto texture = getTexture(name);
      if (texture) {
        log("Adding bitmap font '" + name + "'");
        text::TextField::registerBitmapFont(std::make_shared<text::BitmapFont>(texture, xml.get()), name);
        if (mKeepFontXmls)
          addXml(name, xml);
        else
          platform::system::System::disposeXML(xml.get());
      } else {
        log("Cannot create bitmap font: texture '" + name + "' is missing.");
      }
    } else {
      throw platform::Error("XML contents not recognized: " + rootName);
    }
  } catch (const std::exception& e) {
    log("Could not process XML: " + messageOf(e));
  }
  // With three documents, finishing index 0 reports 0.9 + 1/4 × 0.1 = 0.925 and index 2 reports
  // 0.975; finish then reports 1.0.
  run->onProgress(PROGRESS_PART_ASSETS + double(index + 1) / double(count + 1) * PROGRESS_PART_XMLS);
  auto alive = mAlive;
  platform::setTimeout([this, run, index, alive] {
    if (*alive) processXml(run, index + 1);
  }, 1);
}

void AssetManager::finish(const std::shared_ptr<Run>& run) {
  // A garbage collection runs before the final report, after loading and XML processing have
  // released their temporary data.
  platform::system::System::pauseForGCIfCollectionImminent(0);
  platform::system::System::gc();
  auto alive = mAlive;
  platform::setTimeout([run, alive] {
    if (!*alive || run->canceled) return;
    // Calling the cancel listener with a made-up CANCEL event unregisters it and lowers
    // mNumLoadingQueues; the run is then marked canceled so nothing late reports after the final
    // 1.0.
    run->cancelListener(*std::make_unique<events::Event>(events::Event::CANCEL));
    run->onProgress(1.0);
  }, 1);
}

// ---- loading one entry --------------------------------------------------------------------------

void AssetManager::processRawAsset(const std::string& name, const AssetSource& rawAsset,
                                   std::shared_ptr<textures::TextureOptions> options, std::shared_ptr<XmlList> xmls,
                                   const ProgressCallback& onProgress, const std::function<void()>& onComplete) {
  // Per-entry state: a cancel flag, its CANCEL listener and the processing closure that the loader
  // calls when data arrives.
  struct Entry {
    bool canceled = false;
    events::EventListener cancelListener;
    std::function<void(const RawAsset&)> process;
  };
  auto entry = std::make_shared<Entry>();
  std::weak_ptr<Entry> weakEntry = entry;
  // The listener holds the entry weakly so the registration alone does not keep it alive.
  entry->cancelListener = events::EventListener([weakEntry] {
    if (auto e = weakEntry.lock()) e->canceled = true;
  });
  addEventListener(events::Event::CANCEL, entry->cancelListener);
  auto alive = mAlive;

  // The closure holds the entry, which holds the closure; this keeps the entry alive while its
  // load is pending, and end() breaks the loop.
  entry->process = [this, entry, name, rawAsset, options, xmls, onComplete, alive](const RawAsset& asset) {
    if (!*alive) return;
    // Texture creation below needs the engine's context to be current.
    if (mEngine && core::Engine::isAlive(mEngine)) mEngine->makeCurrent();
    auto end = [this, entry] {
      removeEventListener(events::Event::CANCEL, entry->cancelListener);
      // Nothing may keep the data alive through this step's closure.
      entry->process = nullptr;
    };
    if (entry->canceled) {
      end();
      return;
    }
    // An empty asset, from a failed load or a failed parse, still completes the entry so the run
    // can finish.
    if (asset.empty()) {
      onComplete();
    } else if (asset.sound) {
      addSound(name, asset.sound);
      onComplete();
    } else if (asset.xml) {
      std::string rootName = asset.xml->root().localName();
      // Atlas and font documents wait for the XML pass because their textures may not be loaded
      // yet; any other document is stored at once.
      if (rootName == "TextureAtlas" || rootName == "font")
        xmls->push_back(asset.xml);
      else
        addXml(name, asset.xml);
      onComplete();
    } else if (core::Engine::handleLostContext() && mEngine && core::Engine::isAlive(mEngine) &&
               mEngine->context() && mEngine->context()->driverInfo() == "Disposed") {
      log("Context lost while processing assets, retrying ...");
      // The retry timer holds a copy of the closure, keeping the entry alive; end() is not called
      // so the listener stays registered.
      auto process = entry->process;
      platform::setTimeout([process, asset] {
        if (process) process(asset);
      }, 1);
      return;
    } else if (asset.bitmap) {
      // A texture that cannot be made (no context, a picture the GPU refuses) is reported and the
      // entry still completes.
      try {
        auto texture = textures::Texture::fromData(asset.bitmap, options.get());
        textures::Texture* root = texture->root();
        auto source = rawAsset;
        // On context loss the texture is reloaded from its original source, so the bitmap can be
        // disposed right after upload.
        root->root()->onRestore([this, alive, source, root] {
          if (*alive) restoreTexture(source, root, false);
        });
        asset.bitmap->dispose();
        addTexture(name, texture);
      } catch (const std::exception& e) {
        log("Could not create texture '" + name + "': " + messageOf(e));
      }
      onComplete();
    } else if (asset.bytes) {
      auto bytes = asset.bytes;
      // ATF uploads finish asynchronously, so the entry completes from the onReady callback rather
      // than after fromData returns.
      if (textures::AtfData::isAtfData(*bytes)) {
        auto atfOptions = options->clone();
        auto previous = atfOptions->onReady();
        // Shared flag guarding onComplete, which runs at most once whether it is reached from
        // onReady or from the failure path; any onReady set earlier on the options still runs.
        auto completeOnce = std::make_shared<bool>(false);
        atfOptions->onReady(textures::TextureOptions::OnReady([onComplete, previous, completeOnce](textures::Texture* t) {
          if (!*completeOnce) {
            *completeOnce = true;
            onComplete();
          }
          if (previous) previous(t);
        }));
        try {
          auto texture = textures::Texture::fromData(bytes, atfOptions.get());
          textures::Texture* root = texture->root();
          auto source = rawAsset;
          root->root()->onRestore([this, alive, source, root] {
            if (*alive) restoreTexture(source, root, true);
          });
          bytes->clear();
          addTexture(name, texture);
        } catch (const std::exception& e) {
          log("Could not create texture '" + name + "': " + messageOf(e));
          if (!*completeOnce) {
            *completeOnce = true;
            onComplete();
          }
        }
      } else if (byteArrayStartsWith(*bytes, '{') || byteArrayStartsWith(*bytes, '[')) {
        try {
          addObject(name, platform::Json::parseBytes(bytes->data(), bytes->length()));
        } catch (const std::exception& e) {
          log("Could not parse JSON: " + messageOf(e));
          dispatchEventWith(events::Event::PARSE_ERROR, false, name);
        }
        bytes->clear();
        onComplete();
      } else if (byteArrayStartsWith(*bytes, '<')) {
        RawAsset parsed;
        try {
          parsed.xml = XMLDocument::parse(bytes->data(), bytes->length());
        } catch (const std::exception& e) {
          log("Could not parse XML: " + messageOf(e));
          dispatchEventWith(events::Event::PARSE_ERROR, false, name);
        }
        bytes->clear();
        auto process = entry->process;
        // Parsed XML is fed back through this same closure, which then takes the XML or empty
        // branch and calls end() itself, hence the return.
        process(parsed);
        return;
      } else {
        addByteArray(name, bytes);
        onComplete();
      }
    } else {
      // Anything else, such as an object made by an embedded class, is stored as it is.
      addObject(name, asset.object);
      onComplete();
    }
    // Reached by every branch that does not return early; unregisters the cancel listener and
    // drops the closure.
    end();
  };

  // Progress stops reaching the run once the entry is canceled.
  auto progress = [entry, onProgress](double ratio) {
    if (!entry->canceled && onProgress) onProgress(ratio);
  };
  std::weak_ptr<Entry> processRef = entry;
  // The loader holds the entry only weakly; the entry stays alive through its own closure until
  // end() runs.
  loadRawAsset(rawAsset, progress, [processRef](const RawAsset& asset) {
    if (auto e = processRef.lock())
      if (e->process) e->process(asset);
  });
}

void AssetManager::loadRawAsset(const AssetSource& rawAsset, const ProgressCallback& onProgress,
                                const RawCallback& onComplete) {
  auto alive = mAlive;
  // Outside desktop platforms, delivery waits until the application is active.
  auto complete = [onComplete](const RawAsset& asset) {
    if (SystemUtil::isDesktop())
      onComplete(asset);
    else
      SystemUtil::executeWhenApplicationIsActive([onComplete, asset] { onComplete(asset); });
  };

  // Embedded assets are made synchronously but delivered on a timer tick, keeping completion out
  // of the enqueueing call; a failed creation delivers an empty asset.
  if (rawAsset.kind == AssetSource::Kind::Class) {
    RawAsset instance;
    try {
      instance = rawAsset.assetClass.create();
    } catch (const std::exception& e) {
      log("Could not create embedded asset '" + rawAsset.assetClass.name + "': " + messageOf(e));
    }
    platform::setTimeout([complete, instance, alive] {
      if (*alive) complete(instance);
    }, 1);
    return;
  }
  if (rawAsset.kind != AssetSource::Kind::Url) return;  // never completes; kept out of the queue

  const std::string url = rawAsset.url;
  // Shared so the response-status listener can fill in an extension when the URL has none.
  auto extension = std::make_shared<std::optional<std::string>>(getExtensionFromUrl(url));
  const bool http = mHttpEnabled && isWebUrl(url);
  std::shared_ptr<platform::net::URLLoader> urlLoader;
  std::shared_ptr<platform::filesystem::FileLoader> fileLoader;
  std::shared_ptr<platform::events::NativeEventDispatcher> loader;
  // Where the finished download is; empty once the loader is gone.
  std::function<platform::ByteArray*()> dataOf;
  if (http) {
    urlLoader = std::make_shared<platform::net::URLLoader>();
    urlLoader->dataFormat(platform::net::URLLoader::BINARY);
    std::weak_ptr<platform::net::URLLoader> weak = urlLoader;
    // The lookup holds the loader weakly and yields null once it is gone, so it adds no reference.
    dataOf = [weak]() -> platform::ByteArray* {
      auto l = weak.lock();
      return l ? &l->data() : nullptr;
    };
    loader = urlLoader;
  } else {
    fileLoader = std::make_shared<platform::filesystem::FileLoader>();
    std::weak_ptr<platform::filesystem::FileLoader> weak = fileLoader;
    dataOf = [weak]() -> platform::ByteArray* {
      auto l = weak.lock();
      return l ? &l->data() : nullptr;
    };
    loader = fileLoader;
  }
  // The loader lives until its load ends; its listeners are dropped then.
  auto holder = std::make_shared<std::shared_ptr<platform::events::NativeEventDispatcher>>(loader);
  // The holder keeps the loader alive while it loads; release drops it, and the empty timer holds
  // it until a later pass so it is not destroyed inside its own event dispatch.
  auto release = [holder] {
    auto l = *holder;
    if (!l) return;
    platform::setTimeout([l] {}, 0);  // freed on a later pass, never inside its own dispatch
    holder->reset();
  };
  // Used for IO errors and for failed sound or picture decoding: dispatches IO_ERROR with the URL
  // and completes with an empty asset.
  auto onIoError = [this, url, complete, release, alive](const std::string& text) {
    if (!*alive) return;
    log("IO error: " + text);
    dispatchEventWith(events::Event::IO_ERROR, false, url);
    release();
    complete(RawAsset());
  };
  loader->addEventListener(platform::events::IOErrorEvent::IO_ERROR, [onIoError](platform::events::NativeEvent& e) {
    onIoError(e.as<platform::events::IOErrorEvent>()->text());
  });
  // A security error also completes with an empty asset so the run is not left waiting.
  loader->addEventListener(platform::events::IOErrorEvent::SECURITY_ERROR, [this, url, complete, release,
                                                                           alive](platform::events::NativeEvent& e) {
    if (!*alive) return;
    log("security error: " + e.as<platform::events::IOErrorEvent>()->text());
    dispatchEventWith(events::Event::SECURITY_ERROR, false, url);
    release();
    complete(RawAsset());
  });
  // The Content-Type header is used only when the URL gave no extension, and only the first header
  // of that name is read.
  loader->addEventListener(HTTP_RESPONSE_STATUS, [extension](platform::events::NativeEvent& e) {
    if (extension->has_value()) return;
    // Header names are matched without regard to case: HTTP/2 servers send them in lower case.
    for (const auto& [headerName, value] : e.as<platform::events::HTTPStatusEvent>()->responseHeaders()) {
      if (lower(headerName) != "content-type") continue;
      if (auto fromType = extensionFromContentType(value)) *extension = fromType;
      break;
    }
  });
  loader->addEventListener(platform::events::ProgressEvent::PROGRESS, [onProgress](platform::events::NativeEvent& e) {
    auto* p = e.as<platform::events::ProgressEvent>();
    // Progress is reported only when the total size is known.
    if (onProgress && p->bytesTotal() > 0) onProgress(p->bytesLoaded() / p->bytesTotal());
  });
  loader->addEventListener(platform::events::NativeEvent::COMPLETE, [this, url, extension, dataOf, complete,
                                                                     release, onIoError,
                                                                     alive](platform::events::NativeEvent&) {
    if (!*alive) return;
    // Null once the loader is gone, in which case nothing is delivered.
    platform::ByteArray* data = dataOf();
    if (!data) return;
    // The loader's buffer is moved into a new array, which is then passed through transformData
    // with the URL.
    auto bytes = transformData(std::make_shared<platform::ByteArray>(std::move(*data)), url);
    std::string ext = extension->has_value() ? lower(**extension) : std::string();
    RawAsset asset;
    // MP3 becomes a sound and JPEG, PNG or GIF a decoded bitmap; any other extension, or none,
    // passes raw bytes on for inspection in processRawAsset.
    if (ext == "mpeg" || ext == "mp3") {
      auto sound = std::make_shared<platform::media::Sound>();
      try {
        sound->loadCompressedDataFromByteArray(*bytes, bytes->length());
      } catch (const std::exception& e) {
        onIoError(messageOf(e));
        return;
      }
      bytes->clear();
      asset.sound = sound;
    } else if (ext == "jpg" || ext == "jpeg" || ext == "png" || ext == "gif") {
      try {
        asset.bitmap = platform::display::ImageDecoder::decode(bytes->data(), bytes->length());
      } catch (const std::exception& e) {
        onIoError(messageOf(e));
        return;
      }
      bytes->clear();
    } else {
      asset.bytes = bytes;
    }
    release();
    complete(asset);
  });
  // Loading starts only after all listeners are registered.
  if (urlLoader)
    urlLoader->load(platform::net::URLRequest(url));
  else
    fileLoader->load(url);
}

// Returns the data unchanged.
std::shared_ptr<platform::ByteArray> AssetManager::transformData(std::shared_ptr<platform::ByteArray> data,
                                                                 const std::string&) {
  return data;
}

// Counts each lost texture and reloads its source; on failure the count of restored textures does
// not grow, so TEXTURES_RESTORED is not dispatched for that round.
void AssetManager::restoreTexture(const AssetSource& rawAsset, textures::Texture* root, bool atf) {
  ++mNumLostTextures;
  auto alive = mAlive;
  loadRawAsset(rawAsset, nullptr, [this, root, atf, alive](const RawAsset& asset) {
    if (!*alive) return;
    try {
      if (atf) {
        if (!asset.bytes) throw platform::Error("No data to upload");
        root->root()->uploadAtfData(*asset.bytes, 0, true);
        asset.bytes->clear();
      } else {
        if (!asset.bitmap) throw platform::Error("No data to upload");
        root->root()->uploadBitmapData(*asset.bitmap);
        asset.bitmap->dispose();
      }
    } catch (const std::exception& e) {
      log("Texture restoration failed: " + messageOf(e));
      return;
    }
    // The event fires once the restored count catches up with the lost count, e.g. after the third
    // of three reloads.
    if (++mNumRestoredTextures == mNumLostTextures) dispatchEventWith(events::Event::TEXTURES_RESTORED);
  });
}

}  // namespace engine::utils
