// TickCounter: a millisecond tick counter that wraps at 2^32, as the picture
// pipeline expects of the system tick. It is an interface so that tests and
// tools can fix the time step and get reproducible results.
#pragma once

#include <atomic>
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

// A time its owner moves on: reading it changes nothing, so several readers
// on any threads (a movie's pacing and its scripts, several movies) see the
// same time until the next Advance.
class ManualTicks final : public TickCounter {
 public:
  explicit ManualTicks(uint32_t start = 0) : now_(start) {}
  uint32_t Now() override { return now_.load(); }
  void Advance(uint32_t ms) { now_.fetch_add(ms); }

 private:
  std::atomic<uint32_t> now_;
};

}  // namespace platform
