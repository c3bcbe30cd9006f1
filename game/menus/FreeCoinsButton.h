#pragma once
#include <string>

#include "game/framework/ZuButton2.h"

namespace game {

// The end-of-run screen's rewarded-video button: a plain picture button of its own kind.
class FreeCoinsButton : public ZuButton2 {
 public:
  explicit FreeCoinsButton(const std::string& name, Callback callback = nullptr)
      : ZuButton2(name, std::move(callback)) {}
  std::string className() const override { return "game::FreeCoinsButton"; }
};

}  // namespace game
