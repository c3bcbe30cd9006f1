#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "platform/Variant.h"
#include "platform/filesystem/File.h"

namespace platform {
class ByteArray;
}
namespace platform::display {
class BitmapData;
}
namespace platform::media {
class Sound;
class SoundChannel;
struct SoundTransform;
}  // namespace platform::media
namespace platform::xml {
class XMLDocument;
}
namespace engine::core {
class Engine;
}
namespace engine::textures {
class Texture;
class TextureAtlas;
class TextureOptions;
}  // namespace engine::textures

namespace engine::utils {

// What a load delivers: a decoded sound, a decoded picture, raw bytes, a parsed XML document or
// another object; all empty after a failure.
struct RawAsset {
  std::shared_ptr<platform::media::Sound> sound;
  std::shared_ptr<platform::display::BitmapData> bitmap;
  std::shared_ptr<platform::ByteArray> bytes;
  std::shared_ptr<platform::xml::XMLDocument> xml;
  platform::Variant object;
  bool empty() const { return !sound && !bitmap && !bytes && !xml && object.isNullish(); }
};

// An asset built into the program; each call of `create` gives a fresh instance.
struct EmbeddedAssetClass {
  std::string name;
  std::function<RawAsset()> create;
  explicit operator bool() const { return static_cast<bool>(create); }
};

// A group of embedded assets, listed as the original's static members: constants first, then variables.
struct EmbeddedAssetContainer {
  std::string className;  // qualified ("game::EmbeddedAssets")
  std::vector<std::pair<std::string, EmbeddedAssetClass>> constants;
  std::vector<std::pair<std::string, EmbeddedAssetClass>> variables;
};

// One argument of enqueue: a URL or path, a file or folder, an embedded asset, a container of
// them, a list of any of these, or anything else (which is refused with a log line).
class AssetSource {
 public:
  enum class Kind { Url, File, Class, Container, List, Other };

  AssetSource(const char* url) : kind(Kind::Url), url(url) {}
  AssetSource(std::string url) : kind(Kind::Url), url(std::move(url)) {}
  AssetSource(platform::filesystem::File file) : kind(Kind::File), file(std::move(file)) {}
  AssetSource(EmbeddedAssetClass assetClass) : kind(Kind::Class), assetClass(std::move(assetClass)) {}
  AssetSource(std::shared_ptr<const EmbeddedAssetContainer> container)
      : kind(Kind::Container), container(std::move(container)) {}
  AssetSource(std::vector<AssetSource> list) : kind(Kind::List), list(std::move(list)) {}
  AssetSource(platform::Variant other) : kind(Kind::Other), other(std::move(other)) {}

  // The qualified type name, for messages.
  std::string typeName() const;

  Kind kind;
  std::string url;
  platform::filesystem::File file;
  EmbeddedAssetClass assetClass;
  std::shared_ptr<const EmbeddedAssetContainer> container;
  std::vector<AssetSource> list;
  platform::Variant other;
};

// Loads queued files, folders and embedded assets in the background and keeps the results by name:
// textures, texture atlases, sounds, XML documents, other objects (parsed JSON) and byte arrays.
// Atlas and bitmap-font descriptions among the files are turned into atlases and registered fonts.
class AssetManager : public events::EventDispatcher {
 public:
  using ProgressCallback = std::function<void(double)>;
  using Names = std::vector<std::string>;
  static inline const std::string HTTP_RESPONSE_STATUS = "httpResponseStatus";

  struct QueueEntry {
    std::string name;
    AssetSource asset;
    std::shared_ptr<textures::TextureOptions> options;
  };

  explicit AssetManager(double scaleFactor = 1, bool useMipmaps = false);
  ~AssetManager() override;

  // Frees what the stores hold (GPU memory, documents, bytes); the entries stay.
  virtual void dispose();

  // Lookups (case-sensitive; null when absent). A texture is found among the plain textures first,
  // then among the atlases' regions.
  virtual std::shared_ptr<textures::Texture> getTexture(const std::string& name) const;
  virtual std::vector<std::shared_ptr<textures::Texture>>& getTextures(
      const std::string& prefix, std::vector<std::shared_ptr<textures::Texture>>& result) const;
  std::vector<std::shared_ptr<textures::Texture>> getTextures(const std::string& prefix = "") const;
  virtual Names& getTextureNames(const std::string& prefix, Names& result) const;
  Names getTextureNames(const std::string& prefix = "") const;
  virtual std::shared_ptr<textures::TextureAtlas> getTextureAtlas(const std::string& name) const;
  virtual std::shared_ptr<platform::media::Sound> getSound(const std::string& name) const;
  virtual Names& getSoundNames(const std::string& prefix, Names& result) const;
  Names getSoundNames(const std::string& prefix = "") const;
  virtual std::shared_ptr<platform::media::SoundChannel> playSound(
      const std::string& name, double startTime = 0, int loops = 0,
      const platform::media::SoundTransform* transform = nullptr) const;
  virtual std::shared_ptr<platform::xml::XMLDocument> getXml(const std::string& name) const;
  virtual Names& getXmlNames(const std::string& prefix, Names& result) const;
  Names getXmlNames(const std::string& prefix = "") const;
  virtual platform::Variant getObject(const std::string& name) const;
  virtual Names& getObjectNames(const std::string& prefix, Names& result) const;
  Names getObjectNames(const std::string& prefix = "") const;
  virtual std::shared_ptr<platform::ByteArray> getByteArray(const std::string& name) const;
  virtual Names& getByteArrayNames(const std::string& prefix, Names& result) const;
  Names getByteArrayNames(const std::string& prefix = "") const;

  // Storing; a replaced value is released as its removal would.
  virtual void addTexture(const std::string& name, std::shared_ptr<textures::Texture> texture);
  virtual void addTextureAtlas(const std::string& name, std::shared_ptr<textures::TextureAtlas> atlas);
  virtual void addSound(const std::string& name, std::shared_ptr<platform::media::Sound> sound);
  virtual void addXml(const std::string& name, std::shared_ptr<platform::xml::XMLDocument> xml);
  virtual void addObject(const std::string& name, const platform::Variant& object);
  virtual void addByteArray(const std::string& name, std::shared_ptr<platform::ByteArray> byteArray);
  // A texture still in use by the other store (an atlas on it, or the atlas's own texture stored
  // as a plain texture) is not disposed.
  virtual void removeTexture(const std::string& name, bool dispose = true);
  virtual void removeTextureAtlas(const std::string& name, bool dispose = true);
  virtual void removeSound(const std::string& name);
  virtual void removeXml(const std::string& name, bool dispose = true);
  virtual void removeObject(const std::string& name);
  virtual void removeByteArray(const std::string& name, bool dispose = true);

  // Empties the queue and stops every run in progress ("cancel").
  virtual void purgeQueue();
  // Also frees and forgets everything stored.
  virtual void purge();

  virtual void enqueue(const std::vector<AssetSource>& assets);
  void enqueue(const AssetSource& asset) { enqueue(std::vector<AssetSource>{asset}); }
  // Queues one asset under `name` (derived from the URL or file when absent); returns the name.
  virtual std::string enqueueWithName(const AssetSource& asset, const std::optional<std::string>& name = std::nullopt,
                                      const textures::TextureOptions* options = nullptr);
  // Loads the queue; reports progress from 0 to exactly one final 1.0.
  virtual void loadQueue(const ProgressCallback& onProgress);

  // Settings
  const std::vector<QueueEntry>& queue() const { return mQueue; }
  std::int32_t numQueuedAssets() const { return std::int32_t(mQueue.size()); }
  bool verbose() const { return mVerbose; }
  void verbose(bool value) { mVerbose = value; }
  bool isLoading() const { return mNumLoadingQueues > 0; }
  bool useMipMaps() const;
  void useMipMaps(bool value);
  bool textureRepeat() const;
  void textureRepeat(bool value);
  double scaleFactor() const;
  void scaleFactor(double value);
  const std::string& textureFormat() const;
  void textureFormat(const std::string& value);
  bool checkPolicyFile() const { return mCheckPolicyFile; }
  void checkPolicyFile(bool value) { mCheckPolicyFile = value; }
  bool keepAtlasXmls() const { return mKeepAtlasXmls; }
  void keepAtlasXmls(bool value) { mKeepAtlasXmls = value; }
  bool keepFontXmls() const { return mKeepFontXmls; }
  void keepFontXmls(bool value) { mKeepFontXmls = value; }
  // Whether http and https URLs are downloaded. Off by default: a queue then only reads local
  // files, and web URLs fail with "ioError" like any unreadable file.
  bool httpEnabled() const { return mHttpEnabled; }
  void httpEnabled(bool value) { mHttpEnabled = value; }
  std::int32_t numConnections() const { return mNumConnections; }
  // Below 1 no entry would ever start and a run would never end: refused with ArgumentError.
  void numConnections(std::int32_t value);

  std::string className() const override { return "engine.utils::AssetManager"; }

  // The name rule: the last path segment without its query and last extension ("%20" read as a
  // blank). Throws ArgumentError for other sources and for texts that yield no name.
  virtual std::string getName(const AssetSource& rawAsset) const;
  static std::optional<std::string> getBasenameFromUrl(const std::string& url);
  static std::optional<std::string> getExtensionFromUrl(const std::string& url);
  // The file extension that a Content-Type header stands for: "png" for "Image/PNG; q=1" (audio
  // and image types only; letter case and parameters are ignored), else none.
  static std::optional<std::string> extensionFromContentType(const std::string& contentType);
  // Whether the first meaningful byte (after a byte-order mark; zero, line-feed, carriage-return
  // and blank bytes skipped) is `c`.
  static bool byteArrayStartsWith(const platform::ByteArray& bytes, char c);

 protected:
  using RawCallback = std::function<void(const RawAsset&)>;
  virtual void loadRawAsset(const AssetSource& rawAsset, const ProgressCallback& onProgress,
                            const RawCallback& onComplete);
  // Every downloaded byte array passes here before its type is decided; a subclass may unpack it.
  virtual std::shared_ptr<platform::ByteArray> transformData(std::shared_ptr<platform::ByteArray> data,
                                                             const std::string& url);
  virtual void log(const std::string& message) const;

 private:
  struct Run;
  void processRawAsset(const std::string& name, const AssetSource& rawAsset,
                       std::shared_ptr<textures::TextureOptions> options,
                       std::shared_ptr<std::vector<std::shared_ptr<platform::xml::XMLDocument>>> xmls,
                       const ProgressCallback& onProgress, const std::function<void()>& onComplete);
  void loadNextQueueElement(const std::shared_ptr<Run>& run);
  void loadQueueElement(const std::shared_ptr<Run>& run, std::size_t index);
  void updateAssetProgress(const std::shared_ptr<Run>& run, std::size_t index, double progress);
  void processXmls(const std::shared_ptr<Run>& run);
  void processXml(const std::shared_ptr<Run>& run, std::size_t index);
  void finish(const std::shared_ptr<Run>& run);
  void restoreTexture(const AssetSource& rawAsset, textures::Texture* root, bool atf);
  bool textureInUse(const textures::Texture* texture, const textures::TextureAtlas* except = nullptr,
                    bool checkPlainTextures = true) const;

  template <typename Map>
  static Names& getDictionaryKeys(const Map& map, const std::string& prefix, Names& result);

  core::Engine* mEngine = nullptr;
  std::int32_t mNumLostTextures = 0;
  std::int32_t mNumRestoredTextures = 0;
  std::int32_t mNumLoadingQueues = 0;
  std::shared_ptr<textures::TextureOptions> mDefaultTextureOptions;
  bool mCheckPolicyFile = false;
  bool mKeepAtlasXmls = false;
  bool mKeepFontXmls = false;
  bool mHttpEnabled = false;
  std::int32_t mNumConnections = 3;
  bool mVerbose = true;
  std::vector<QueueEntry> mQueue;
  std::map<std::string, std::shared_ptr<textures::Texture>> mTextures;
  std::map<std::string, std::shared_ptr<textures::TextureAtlas>> mAtlases;
  std::map<std::string, std::shared_ptr<platform::media::Sound>> mSounds;
  std::map<std::string, std::shared_ptr<platform::xml::XMLDocument>> mXmls;
  std::map<std::string, platform::Variant> mObjects;
  std::map<std::string, std::shared_ptr<platform::ByteArray>> mByteArrays;
  // Cleared by the destructor: loads and timers that end later then do nothing.
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);

  static std::vector<std::string> sNames;
};

}  // namespace engine::utils
