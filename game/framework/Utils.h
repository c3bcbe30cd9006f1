#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/Variant.h"

namespace engine::display {
class DisplayObject;
class DisplayObjectContainer;
}
namespace engine::textures {
class Texture;
}
namespace platform::display {
class BitmapData;
}

namespace game {

class ZuContainer;
class ZuImage;
class ZuLabel2;

// Static helpers of every screen: the game's one random source, number and time strings, centred
// pictures from loaded textures, positions summed over the display tree, and small list operations.
class Utils {
 public:
  Utils() = delete;

  // The game's only random source: uniform in [0, 1) from 53 random bits; the same seed gives the
  // same sequence.
  static double random();
  static void setSeed(std::uint64_t seed);

  static double RandomRange(double from, double to);
  // A whole number from `from` to `to`, both included.
  static double RandomRangeInt(double from, double to);
  static double RadToGrad(double rad);
  static double GradToRad(double grad);
  // "m:ss".
  static std::string IntToTimeString(double time);
  // At least six digits, zero-padded.
  static std::string ScoreString(double score);
  template <typename T>
  static T AnyOf(std::initializer_list<T> values) {
    return values.begin()[static_cast<std::size_t>(RandomRangeInt(0, static_cast<double>(values.size()) - 1))];
  }
  // An empty list has no element to give: the caller must not ask.
  template <typename T>
  static const T& RandomElement(const std::vector<T>& arr) {
    return arr[static_cast<std::size_t>(RandomRangeInt(0, static_cast<double>(arr.size()) - 1))];
  }
  static double SqrDistance(double x1, double y1, double x2, double y2);
  // Moves the last element into obj's place (the order is not kept); nothing when obj is absent.
  template <typename T>
  static void RemoveElement(std::vector<T>& arr, const T& obj);
  // str with its first "%" replaced by num; without "%", the number followed by str.
  static std::string ReplaceSubstring(const std::string& str, int num);

  // Sums over the object and its ancestors; the ancestors' scale and rotation are not applied.
  static double AbsX(const engine::display::DisplayObject& sprite);
  static double AbsY(const engine::display::DisplayObject& sprite);
  static double AbsAlpha(const engine::display::DisplayObject& obj);
  static double AbsScale(const engine::display::DisplayObject& sprite);
  // The slow breathing of a "tap to ..." caption: its scale `time` seconds into its screen.
  static void Pulse(engine::display::DisplayObject& caption, double time);
  // The widest a pulsing caption's text may be: at the pulse's peak it still keeps clear of the
  // stage's edges, in every language.
  static constexpr double TAP_CAPTION_WIDTH = 640;
  // A "tap to ..." caption of the text of `textId`: one line centred on its position, within that width.
  static std::shared_ptr<ZuLabel2> CreateTapCaption(const std::string& textId);

  // The alpha the pictures below start at.
  static constexpr double PICTURE_ALPHA = 0.9999;
  // A picture of the named texture with its pivot at its centre, alpha PICTURE_ALPHA. A texture that is not
  // loaded is noted on the debug output and replaced by "white" (or the built-in white picture).
  static std::shared_ptr<ZuImage> CreateCenteredImage(const std::string& name);
  // The same, unsmoothed and scaled to w × h.
  static std::shared_ptr<ZuImage> CreateCenteredImageWithSize(const std::string& name, double w, double h);
  // A container holding the centred picture at its origin, to move and scale about the picture's centre.
  static std::shared_ptr<ZuContainer> CreateCenteredImageWithProxy(const std::string& name);
  // Room in `layer` for `count` more children, made before a screen's first frame, so that adding them
  // later allocates nothing.
  static void ReserveChildren(engine::display::DisplayObjectContainer& layer, int count);
  // A plain white picture built once per GPU context: the fallback of every missing picture.
  static std::shared_ptr<engine::textures::Texture> whiteTexture();

  // The whole engine stage with obj on top, in back-buffer pixels; obj is removed again (not disposed).
  static std::shared_ptr<platform::display::BitmapData> drawObjectToBitmapData(
      const std::shared_ptr<engine::display::DisplayObject>& obj);
  // The shared picture of a run: 512 × 512 opaque pixels of the middle of a scene of the background
  // setting, a cloud, six tiles, the selected character and the score. The one-argument form takes the
  // setting of the most recent play screen (the first before any) and the selected character.
  static std::shared_ptr<platform::display::BitmapData> generateScreenShot(int score);
  static std::shared_ptr<platform::display::BitmapData> generateScreenShot(int score, int setting, int characterId);

  // Outside services. None of them throws: a missing or failing service ends the call quietly.
  // The sharing service is there and can share now.
  static bool ShareAvailable();
  // Shares the score with the localized message and a 512 × 512 picture of the run, then sends the
  // "share score" event; nothing at all without a sharing service.
  static void Share(int score);
  // Opens the store's rating page.
  static void Rate();
  // Shows the game's social-network page.
  static void Like();
  // Opens an address that came from outside (a campaign's link) in the system: only http or https, at
  // most 2048 characters, without control characters. False when refused or when the service fails.
  static bool OpenLink(const std::string& url);
  // Whether an app answers "name://". Only a plain URL scheme is asked about: anything else (the name
  // may come from the network) is "not installed".
  static bool HasApp(const std::string& name);
  // The tablet resolutions: exactly 1024 or 2048 pixels high.
  static bool isIPad();
  static void LogAnalytics(const std::string& str, const platform::VariantMap& obj = {});
  // The other store's achievement id (this configuration keeps the id).
  static std::string getAndroidAchievementID(const std::string& id);

  // Quits the application as closing its window does: "exiting" goes out first, so everything kept on
  // exit (the profile, the stores) is written before the program ends with `code`.
  static void exitApplication(int code = 0);

  // Debug notes: `log` discards them, as screens only pass failure notes to it.
  static void log(const std::string& text) {}
  static void clearLog() { debugData.clear(); }
  // Shows each debug line on the top screen.
  static void showDebug();
  static inline std::vector<std::string> debugData;
};

template <typename T>
void Utils::RemoveElement(std::vector<T>& arr, const T& obj) {
  for (std::size_t i = 0; i < arr.size(); ++i) {
    if (arr[i] == obj) {
      T last = std::move(arr.back());
      arr.pop_back();
      if (i < arr.size()) arr[i] = std::move(last);
      return;
    }
  }
}

}  // namespace game
