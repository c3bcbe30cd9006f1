#include "engine/animation/Ticker.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace engine::motion {

namespace {

struct FrameListener {
  Ticker::Listener listener;
  int priority;
};

struct TickerState {
  Ticker::Clock clock;
  std::vector<FrameListener> frameListeners;
  std::vector<Ticker::Listener> tickListeners;
};

// Lives for the whole process (never destroyed, so exit order does not matter).
TickerState& state() {
  static TickerState* s = new TickerState();
  return *s;
}

// A failing listener (a tween whose target lacks a property) is reported; the frame goes on.
void runGuarded(const Ticker::Listener& l) {
  try {
    l();
  } catch (const std::exception& e) {
    platform::trace(std::string("[Motion] ") + e.what());
  }
}

}  // namespace

void Ticker::tick() {
  TickerState& s = state();
  // Index walks: a listener may register another; it runs from the next frame on.
  std::size_t n = s.frameListeners.size();
  for (std::size_t i = 0; i < n; ++i) {
    Listener l = s.frameListeners[i].listener;
    runGuarded(l);
  }
  n = s.tickListeners.size();
  for (std::size_t i = 0; i < n && i < s.tickListeners.size(); ++i) {
    Listener l = s.tickListeners[i];
    runGuarded(l);
  }
}

double Ticker::getTimer() {
  TickerState& s = state();
  return s.clock ? s.clock() : platform::getTimer();
}

void Ticker::setClock(Clock clock) { state().clock = std::move(clock); }

void Ticker::addFrameListener(const Listener& listener, int priority) {
  auto& list = state().frameListeners;
  auto at = std::find_if(list.begin(), list.end(), [&](const FrameListener& f) { return f.priority < priority; });
  list.insert(at, FrameListener{listener, priority});
}

void Ticker::addTickListener(const Listener& listener) {
  auto& list = state().tickListeners;
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void Ticker::removeTickListener(const Listener& listener) {
  auto& list = state().tickListeners;
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

}  // namespace engine::motion
