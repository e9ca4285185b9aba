/*
 * Exercises FrameExchange as a one-slot handover: a producer's Offer waits until the consumer
 * takes its sample, runs out of time, or is stopped, and the consumer's NextSample waits for the
 * next sample and calls the given callback, which the first test counts once per sample. The tests
 * check that 200 samples arrive complete and in order, that waits run out on both sides, and how
 * Stop, Reset, Interrupt and End end a wait or skip it.
 */
#include "camsource/frame_exchange.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Shared by every test in this file; the first test zeroes it before counting, so only that test's
// total is checked.
std::atomic<int> acquired{0};
void Count(void*) { ++acquired; }

TEST(FrameExchange, EverySampleIsHandedOverInOrderAndHeldUntilTaken) {
  FrameExchange exchange;
  int samples[200];
  std::vector<FrameExchange::Handover> results;
  std::thread producer([&] {
    // Each Offer blocks for up to 2 s until the consumer takes the sample, and only the producer
    // thread appends to results, so they stay in sample order.
    for (int& s : samples) results.push_back(exchange.Offer(&s, 2000ms));
  });
  std::vector<void*> got;
  acquired = 0;
  // Empty answers are skipped rather than failing the test, so a consumer that briefly runs ahead
  // of the producer does not end the loop early.
  while (got.size() < std::size(samples))
    if (void* s = exchange.NextSample(2000ms, Count)) got.push_back(s);
  // The last sample is released by the consumer's next request.
  exchange.NextSample(1ms, Count);
  producer.join();
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], &samples[i]) << i;
  EXPECT_EQ(acquired, 200);
  for (auto r : results) EXPECT_EQ(r, FrameExchange::Handover::kTaken);
}

TEST(FrameExchange, WaitsRunOutAndStopWakesBothSides) {
  FrameExchange exchange;
  int sample = 0;
  EXPECT_EQ(exchange.Offer(&sample, 20ms), FrameExchange::Handover::kTimedOut) << "nobody took it";
  EXPECT_EQ(exchange.NextSample(20ms, Count), nullptr) << "a sample that timed out is gone";

  std::thread stopper([&] {
    std::this_thread::sleep_for(30ms);
    exchange.Stop();
  });
  // Stop comes about 30 ms into a 10 s wait, so a kStopped result shows that Stop woke the
  // producer and that time did not.
  EXPECT_EQ(exchange.Offer(&sample, 10s), FrameExchange::Handover::kStopped);
  stopper.join();
  EXPECT_TRUE(exchange.Stopped());
  EXPECT_EQ(exchange.NextSample(10s, Count), nullptr) << "stopped: no wait at all";

  exchange.Reset();
  EXPECT_FALSE(exchange.Stopped());
  std::thread producer([&] { exchange.Offer(&sample, 2000ms); });
  EXPECT_EQ(exchange.NextSample(2000ms, Count), &sample);
  exchange.Stop();
  producer.join();
}

// A consumer that waits for a stopped producer to come back is woken by
// what ends the wait, never by time.
TEST(FrameExchange, WaitWhileStoppedEndsWithResetInterruptOrEnd) {
  // Each entry pairs a label for failure messages with a member expected to release a consumer
  // blocked in WaitWhileStopped on an exchange that was stopped first.
  const std::pair<const char*, void (FrameExchange::*)()> wakers[] = {
      {"reset", &FrameExchange::Reset}, {"interrupt", &FrameExchange::Interrupt}, {"end", &FrameExchange::End}};
  for (const auto& [name, wake] : wakers) {
    FrameExchange exchange;
    exchange.Stop();
    std::atomic<bool> returned{false};
    std::thread consumer([&] {
      exchange.WaitWhileStopped();
      returned = true;
    });
    (exchange.*wake)();
    consumer.join();
    EXPECT_TRUE(returned) << name;
  }
  FrameExchange running;
  running.WaitWhileStopped();  // not stopped: no wait at all

  FrameExchange ended;
  ended.End();
  EXPECT_TRUE(ended.Stopped());
  EXPECT_EQ(ended.NextSample(10s, Count), nullptr) << "ended: no wait at all";
  ended.Reset();
  EXPECT_FALSE(ended.Stopped());
}

}  // namespace
