/*
 * Checks that stepped ticks wrap past 2^32 and that system ticks never run backwards.
 */
#include "platform/ticks.h"

#include <gtest/gtest.h>

TEST(Ticks, SteppedTicksAdvanceByTheStepAndWrap) {
  platform::SteppedTicks ticks(0xFFFFFFF0u, 0x10);
  EXPECT_EQ(ticks.Now(), 0xFFFFFFF0u);
  EXPECT_EQ(ticks.Now(), 0u);
  EXPECT_EQ(ticks.Now(), 0x10u);
}

TEST(Ticks, SystemTicksNeverGoBack) {
  auto& ticks = platform::SystemTicks();
  const uint32_t a = ticks.Now();
  const uint32_t b = ticks.Now();
  // The signed difference stays right even when the counter wraps between reads.
  EXPECT_LE(int32_t(b - a), 1000);
  EXPECT_GE(int32_t(b - a), 0);
}
