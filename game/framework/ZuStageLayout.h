#pragma once

namespace game {

// Something placed from the stage's measures (a screen, the screen stack, a part a screen owns). Its
// `layout` runs again after every resize, so it must give the same result however often it runs. A
// screen reaches the parts it owns through `ZuGameState::layoutWith`.
class ZuStageLayout {
 public:
  virtual void layout() = 0;

 protected:
  ZuStageLayout() = default;
  ZuStageLayout(const ZuStageLayout&) = default;
  ZuStageLayout& operator=(const ZuStageLayout&) = default;
  ~ZuStageLayout() = default;
};

}  // namespace game
