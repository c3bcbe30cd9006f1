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
  std::vector<std::uint8_t> wide = seed("first-frame.gif");
  wide[6] = 0x00, wide[7] = 0x08;  // screen width 2048
  struct Case {
    std::vector<std::uint8_t> bytes;
    int maxSide;
    std::string answer;
  };
  // The GIF declares 8192 x 8192 around a 1 x 1 frame: whole, it would take two 256 MB buffers. The
  // limit's both sides show that the loader hands its own limit to the decoder, unchanged.
  const Case cases[] = {
      {seed("declares-8192.gif"), 2048, "Error #2124: Image of 8192 x 8192 pixels is too large"},
      {wide, 2048, "complete 2048x1"},
      {wide, 2047, "Error #2124: Image of 2048 x 1 pixels is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxSide);
    Loader loader;
    loader.maxSide(c.maxSide);
    EXPECT_EQ(load(loader, c.bytes), c.answer);
  }
}
