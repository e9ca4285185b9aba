/*
 * Provides one process-wide TickCounter reading the steady clock in milliseconds, truncated to 32
 * bits. The value wraps after about 49.7 days, so only differences between readings are
 * meaningful.
 */
#include "platform/ticks.h"

#include <chrono>

namespace platform {
namespace {

class SteadyTicks final : public TickCounter {
 public:
  uint32_t Now() override {
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());
  }
};

}  // namespace

TickCounter& SystemTicks() {
  static SteadyTicks ticks;
  return ticks;
}

}  // namespace platform
