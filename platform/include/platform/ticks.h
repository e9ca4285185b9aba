// TickCounter: a millisecond tick counter that wraps at 2^32, as the picture
// pipeline expects of the system tick. It is an interface so that tests and
// tools can fix the time step and get reproducible results.
#pragma once

#include <cstdint>

namespace platform {

class TickCounter {
 public:
  virtual ~TickCounter() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32.
  virtual uint32_t Now() = 0;
};

// The process's monotonic clock. Shared and thread-safe.
TickCounter& SystemTicks();

// Returns start, start + step, start + 2 * step, ... on successive calls.
// Not thread-safe: meant for one consumer at a time.
class SteppedTicks final : public TickCounter {
 public:
  SteppedTicks(uint32_t start, uint32_t step) : next_(start), step_(step) {}
  uint32_t Now() override {
    uint32_t now = next_;
    next_ += step_;
    return now;
  }

 private:
  uint32_t next_;
  uint32_t step_;
};

}  // namespace platform
