#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace engine::text {
class TextField;
}
namespace engine::events {
class EnterFrameEvent;
}

namespace engine::display {

class Quad;

// The statistics overlay the engine host shows on request: a black box with the frame rate, the
// memory in use and the draw calls of the last frame, refreshed about twice a second while on stage.
class StatsDisplay : public Sprite {
 public:
  static constexpr double UPDATE_INTERVAL = 0.5;

  StatsDisplay();

  void render(core::RenderSupport& support, double parentAlpha) override;
  virtual void update();

  virtual std::int32_t drawCount() const { return mDrawCount; }
  virtual void drawCount(std::int32_t value) { mDrawCount = value; }
  virtual double fps() const { return mFps; }
  virtual void fps(double value) { mFps = value; }
  virtual double memory() const { return mMemory; }
  virtual void memory(double value) { mMemory = value; }
  // The three lines as last shown.
  const std::string& text() const;

  std::string className() const override { return "engine.display::StatsDisplay"; }

 protected:
  virtual void onAddedToStage();
  virtual void onRemovedFromStage();
  virtual void onEnterFrame(events::EnterFrameEvent& event);
  // Bytes of memory in use; the process's resident size.
  virtual double totalMemory() const;

 private:
  std::shared_ptr<Quad> mBackground;
  std::shared_ptr<text::TextField> mTextField;
  std::int32_t mFrameCount = 0;
  double mTotalTime = 0;
  double mFps = 0;
  double mMemory = 0;
  std::int32_t mDrawCount = 0;
};

}  // namespace engine::display
