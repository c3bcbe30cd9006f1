#pragma once
#include <functional>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

// Calls `func` each time its screen's logic time passes `time` (strictly), at most once a frame and
// restarting from 0; `count` firings, or for ever with -1, then it kills itself.
class ZuTimer : public ZuGameObject {
 public:
  ZuTimer(std::function<void()> func, double time, int count = -1);
  std::string className() const override { return "game::ZuTimer"; }

  void updateLogic(double dt) override;
  // Counts from 0 again for `count` firings, as a new timer would (for a timer taken again).
  void restart(int count);

  double time;
  int count;
  bool loop;
  std::function<void()> func;
};

}  // namespace game
