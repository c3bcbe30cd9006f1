#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ByteArray.h"
#include "platform/MainLoop.h"
#include "platform/display/Loader.h"
#include "platform/events/IOErrorEvent.h"

using platform::display::Loader;
using platform::events::IOErrorEvent;
using platform::events::NativeEvent;
using platform::events::NativeListener;

namespace {

std::vector<std::uint8_t> seed(const std::string& name) {
  std::ifstream in(std::string(DRIFTON_SOURCE_DIR) + "/fuzz/corpus/Image/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// "complete WxH" or the error event's text, once the loader has answered.
std::string load(Loader& loader, const std::vector<std::uint8_t>& bytes) {
  std::string answer;
  loader.addEventListener(NativeEvent::COMPLETE, NativeListener([&](NativeEvent&) {
                            answer = "complete " + std::to_string(loader.content()->width()) + "x" +
                                     std::to_string(loader.content()->height());
                          }));
  loader.addEventListener(IOErrorEvent::IO_ERROR, NativeListener([&](NativeEvent& event) {
                            answer = static_cast<IOErrorEvent&>(event).text();
                          }));
  loader.loadBytes(platform::ByteArray{std::vector<std::uint8_t>(bytes)});
  EXPECT_EQ(answer, "") << "never inside loadBytes";
  for (int i = 0; i < 60000 && answer.empty(); ++i) {
    platform::MainLoop::instance().pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return answer;
}

}  // namespace

TEST(LoaderTest, APictureOverTheLimitIsRefusedByTheDecoderFromItsHeader) {
  // The GIF declares 8192 x 8192 around a 1 x 1 frame: whole, it would take two 256 MB buffers. Where
  // the limit falls is the decoder's own test; here, that the loader's limit reaches it and comes back
  // as an error event with its message.
  Loader loader;
  loader.maxSide(2048);
  EXPECT_EQ(load(loader, seed("declares-8192.gif")), "Error #2124: Image of 8192 x 8192 pixels is too large");
}
