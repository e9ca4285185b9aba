// What one advance of a movie (a tick, a jump asked for from outside, the
// first frame at load) may spend on its timelines and scripts: every action
// run, every frame script started and every display-list tag a jump or a tick
// applies is a step; wall time counts as well, checked every few steps. Once
// either runs out the advance ends early: the rest of its scripts are dropped
// and jumps stop where they are. A set stop flag ends it the same way.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace SWF::engine {

class AdvanceBudget {
 public:
  // Far above what decorative movies take (hundreds of steps a frame), and a
  // small part of a frame interval in time.
  static constexpr uint64_t kSteps = 1'000'000;
  static constexpr std::chrono::milliseconds kTime{100};

  explicit AdvanceBudget(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}

  // A fresh budget for the next advance.
  void Begin();
  // Takes `steps`; false (and from then on) once the budget has run out.
  bool Spend(uint64_t steps = 1);
  bool Exhausted() const { return exhausted_; }
  // Set once any advance ran out (a stop does not count).
  bool EverRanOut() const { return ranOut_; }
  // Steps granted to every advance so far.
  uint64_t TotalSteps() const { return total_; }

 private:
  using Clock = std::chrono::steady_clock;
  const std::atomic<bool>* stop_;
  uint64_t left_ = kSteps;
  uint64_t total_ = 0;
  uint64_t untilClock_ = 0;  // steps before the clock is read again
  Clock::time_point deadline_ = Clock::now() + kTime;
  bool exhausted_ = false;
  bool ranOut_ = false;
};

}  // namespace SWF::engine
