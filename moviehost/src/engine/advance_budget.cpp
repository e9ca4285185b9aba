/*
 * Begin resets the step allowance, the clock countdown and the deadline; each Spend then takes
 * steps, reads the clock only once per 4096 steps, and once the budget runs out it stays out until
 * the next Begin.
 */
#include "engine/advance_budget.h"

namespace SWF::engine {

namespace {
constexpr uint64_t kStepsPerClockRead = 4096;
}

void AdvanceBudget::Begin() {
  left_ = kSteps;
  untilClock_ = kStepsPerClockRead;
  deadline_ = Clock::now() + kTime;
  exhausted_ = false;
}

bool AdvanceBudget::Spend(uint64_t steps) {
  if (exhausted_) return false;
  const bool stopped = stop_ && stop_->load(std::memory_order_relaxed);
  bool late = false;
  if (steps >= untilClock_) {
    untilClock_ = kStepsPerClockRead;
    late = Clock::now() > deadline_;
  } else {
    untilClock_ -= steps;
  }
  if (steps > left_ || late || stopped) {
    left_ = 0;
    exhausted_ = true;
    // A set stop flag ends the advance but is not counted as running out.
    ranOut_ = ranOut_ || !stopped;
    return false;
  }
  left_ -= steps;
  total_ += steps;
  return true;
}

}  // namespace SWF::engine
