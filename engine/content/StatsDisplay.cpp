#include "engine/content/StatsDisplay.h"

#include <cstdio>

#include "engine/content/TextField.h"
#include "engine/gpu/Quad.h"
#include "engine/gpu/RenderSupport.h"
#include "engine/scene/EnterFrameEvent.h"
#include "engine/scene/Event.h"
#include "platform/system/System.h"

namespace engine::display {

namespace {
// The runtime's toFixed: one decimal below 100, none from 100 on. Rounds the exact value with
// halves going up, where printf's own rounding would take 1.25 to 1.2.
std::string fixed(double value) {
  const int digits = value < 100 ? 1 : 0;
  char text[1600];  // every digit of a double: the rounding looks only at the exact value
  std::snprintf(text, sizeof text, "%.1100f", value);
  std::string out(text);
  const std::size_t point = out.find('.');
  if (point == std::string::npos) return out;  // not a finite number
  const bool up = out[point + 1 + std::size_t(digits)] >= '5';
  out.resize(digits ? point + 1 + std::size_t(digits) : point);
  if (up) {
    std::size_t i = out.size();
    while (i > 0) {
      char& c = out[--i];
      if (c == '.') continue;
      if (c < '0' || c > '9') {
        out.insert(i + 1, 1, '1');
        break;
      }
      if (c != '9') {
        ++c;
        break;
      }
      c = '0';
      if (i == 0) out.insert(0, 1, '1');
    }
  }
  return out;
}
}  // namespace

StatsDisplay::StatsDisplay()
    : mBackground(std::make_shared<Quad>(50, 25, 0x0)),
      mTextField(std::make_shared<text::TextField>(48, 25, "", "mini", -1, 0xffffff)) {
  mTextField->setX(2);
  mTextField->hAlign("left");
  mTextField->vAlign("top");
  addChild(mBackground);
  addChild(mTextField);
  setBlendMode("none");
  addEventListener(events::Event::ADDED_TO_STAGE, events::EventListener::member(this, &StatsDisplay::onAddedToStage));
  addEventListener(events::Event::REMOVED_FROM_STAGE,
                   events::EventListener::member(this, &StatsDisplay::onRemovedFromStage));
}

void StatsDisplay::onAddedToStage() {
  addEventListener(events::Event::ENTER_FRAME, events::EventListener::member(this, &StatsDisplay::onEnterFrame));
  mTotalTime = 0;
  mFrameCount = 0;
  update();
}

void StatsDisplay::onRemovedFromStage() {
  removeEventListener(events::Event::ENTER_FRAME, events::EventListener::member(this, &StatsDisplay::onEnterFrame));
}

void StatsDisplay::onEnterFrame(events::EnterFrameEvent& event) {
  mTotalTime += event.passedTime();
  ++mFrameCount;
  if (mTotalTime > UPDATE_INTERVAL) {
    update();
    mFrameCount = 0;
    mTotalTime = 0;
  }
}

double StatsDisplay::totalMemory() const { return platform::system::System::totalMemory(); }

void StatsDisplay::update() {
  mFps = mTotalTime > 0 ? mFrameCount / mTotalTime : 0;
  mMemory = totalMemory() * 9.54e-7;
  // The box's own drawing costs two calls once frames are being counted.
  const std::int32_t draws = mTotalTime > 0 ? mDrawCount - 2 : mDrawCount;
  mTextField->text("FPS: " + fixed(mFps) + "\nMEM: " + fixed(mMemory) + "\nDRW: " + std::to_string(draws));
}

const std::string& StatsDisplay::text() const { return mTextField->text(); }

void StatsDisplay::render(core::RenderSupport& support, double parentAlpha) {
  // Starts a fresh batch, so the box is drawn on top of everything batched before it.
  support.finishQuadBatch();
  Sprite::render(support, parentAlpha);
}

}  // namespace engine::display
