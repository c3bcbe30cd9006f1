// The cross-promotion's picture decoding against the frame loop: a 2048 x 2048 picture decoded once
// in place, then through the off-thread loader while 60-a-second frames of the main loop keep running;
// reports the decode time and the longest main-loop pass during it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "platform/ByteArray.h"
#include "platform/MainLoop.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ImageDecoder.h"
#include "platform/display/Loader.h"
#include "platform/display/PNGWriter.h"
#include "platform/events/NativeEvent.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

}  // namespace

int main() {
  constexpr int kSide = 2048;
  platform::display::BitmapData noise(kSide, kSide, true, 0);
  std::mt19937 random(7);
  std::uint32_t* pixels = noise.pixels();
  // A gradient with a little noise: about as hard to decode as a photograph, and within the feed's 8 MiB.
  for (int i = 0; i < kSide * kSide; ++i)
    pixels[i] = 0xFF000000u | std::uint32_t((i / kSide) / 8) << 16 | std::uint32_t((i % kSide) / 8) << 8 | (random() & 0x1F);
  const std::vector<std::uint8_t> png = platform::display::PNGWriter::encode(noise);

  auto start = Clock::now();
  auto decoded = platform::display::ImageDecoder::decode(png.data(), png.size());
  const double inPlace = msSince(start);

  platform::ByteArray bytes{std::vector<std::uint8_t>(png)};
  auto loader = std::make_shared<platform::display::Loader>();
  loader->maxSide(kSide);
  bool done = false;
  loader->addEventListener(platform::events::NativeEvent::COMPLETE,
                           platform::events::NativeListener([&](platform::events::NativeEvent&) { done = true; }));
  start = Clock::now();
  loader->loadBytes(bytes);
  double longestPass = 0, lastPass = 0;
  int frames = 0;
  while (!done && msSince(start) < 30000) {
    const auto pass = Clock::now();
    platform::MainLoop::instance().pump();
    lastPass = msSince(pass);
    longestPass = std::max(longestPass, lastPass);
    ++frames;
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  const double offThread = msSince(start);

  std::printf("Cross-promotion picture, %d x %d PNG of %zu bytes\n", kSide, kSide, png.size());
  std::printf("  decoded in place (blocks the loop): %.1f ms\n", inPlace);
  std::printf("  decoded off the loop: done after %.1f ms, %d frames ran meanwhile\n", offThread, frames);
  std::printf("  longest main-loop pass %.3f ms; the pass that delivered the picture %.3f ms\n", longestPass, lastPass);
  return done && decoded ? 0 : 1;
}
