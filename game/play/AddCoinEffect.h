#pragma once
#include <memory>
#include <string>

#include "game/framework/ZuGameObject.h"

namespace game {

class ZuLabel2;

// "+n" in the colour of the coin's value, rising 100 units from a collected coin and fading out (0.9 s).
class AddCoinEffect : public ZuGameObject {
 public:
  // Values outside 1 to 5 take the colour of 5 (coins never carry more).
  explicit AddCoinEffect(int count);
  // A spare of that value: its label, not yet rising (`reuse` starts it).
  struct Spare {};
  AddCoinEffect(int count, Spare);
  std::string className() const override { return "game::AddCoinEffect"; }
  // Rises again from the start, as a new effect of the same value would.
  void reuse();
  int count() const { return mCount; }

 private:
  void start();

  int mCount;
  std::shared_ptr<ZuLabel2> mLabel;
};

}  // namespace game
