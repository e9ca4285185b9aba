/*
 * Passes one sample at a time from a producer thread to a consumer thread through a single mutex
 * and condition variable. Offer publishes the sample and raises ready_. NextSample consumes ready_
 * and acquires the sample under the lock, and on its following call raises taken_, which releases
 * Offer. Stop and Interrupt wake waits early, End wakes a consumer waiting while stopped, and
 * Reset returns to the first-wait state.
 */
#include "camsource/frame_exchange.h"

FrameExchange::Handover FrameExchange::Offer(void* sample, std::chrono::milliseconds wait) {
  std::unique_lock lock(lock_);
  current_ = sample;
  ready_ = true;
  taken_ = false;  // a report for a sample already gone says nothing about this one
  changed_.notify_all();
  // Interrupt does not release the producer: only a taken report, a stop or the timeout ends this
  // wait.
  const bool woke = changed_.wait_for(lock, wait, [&] { return taken_ || stopped_; });
  // Cleared before returning, so a consumer arriving late finds no sample to acquire.
  current_ = nullptr;
  ready_ = false;
  if (!woke) return Handover::kTimedOut;
  if (taken_) {
    taken_ = false;
    return Handover::kTaken;
  }
  return Handover::kStopped;
}

void* FrameExchange::NextSample(std::chrono::milliseconds wait, Acquire acquire) {
  std::unique_lock lock(lock_);
  // Later calls report the sample returned by the previous call as taken, which frees the producer
  // blocked in Offer.
  if (firstWait_) {
    firstWait_ = false;
  } else {
    taken_ = true;
    changed_.notify_all();
  }
  // A stop or interrupt wins even when a sample is ready, so the sample is left unacquired.
  if (!changed_.wait_for(lock, wait, [&] { return ready_ || stopped_ || interrupted_; }) || stopped_ || interrupted_ ||
      !current_)
    return nullptr;
  ready_ = false;
  acquire(current_);
  return current_;
}

void FrameExchange::Interrupt() {
  std::lock_guard lock(lock_);
  interrupted_ = true;
  changed_.notify_all();
}

void FrameExchange::Resume() {
  std::lock_guard lock(lock_);
  interrupted_ = false;
}

bool FrameExchange::Interrupted() const {
  std::lock_guard lock(lock_);
  return interrupted_;
}

void FrameExchange::Stop() {
  std::lock_guard lock(lock_);
  stopped_ = true;
  changed_.notify_all();
}

void FrameExchange::End() {
  std::lock_guard lock(lock_);
  stopped_ = ended_ = true;
  changed_.notify_all();
}

void FrameExchange::WaitWhileStopped() {
  std::unique_lock lock(lock_);
  changed_.wait(lock, [&] { return !stopped_ || interrupted_ || ended_; });
}

bool FrameExchange::Stopped() const {
  std::lock_guard lock(lock_);
  return stopped_;
}

void FrameExchange::Reset() {
  std::lock_guard lock(lock_);
  current_ = nullptr;
  ready_ = taken_ = stopped_ = ended_ = false;
  firstWait_ = true;
  changed_.notify_all();  // a consumer waiting while stopped
}
