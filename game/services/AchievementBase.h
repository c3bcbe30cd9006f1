#pragma once
#include <string>

namespace game {

// One achievement of the games service: its id and whether it is complete in this process. The kinds
// complete themselves when their action arrives with a value at or above their threshold.
class AchievementBase {
 public:
  explicit AchievementBase(std::string name) : name(std::move(name)) {}
  virtual ~AchievementBase() = default;

  virtual const std::string& getName() const { return name; }
  virtual void complete() { completed = true; }
  virtual bool isCompleted() const { return completed; }
  virtual void reportAchievementAction(int actionName, int data = 0) {}

 private:
  std::string name;
  bool completed = false;
};

}  // namespace game
