// The hand-over of finished samples from the capture graph's last element to
// the virtual camera's output: the producer holds each sample until the
// consumer asks for the next one (or 2000 ms pass), so the output delivers the
// very buffer the mixing filter produced.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class FrameExchange {
 public:
  enum class Handover { kTaken, kTimedOut, kStopped };
  // Called under the exchange's lock so the consumer holds its own reference
  // before the producer may let the sample go.
  using Acquire = void (*)(void* sample);

  // Producer: makes the sample current and waits until it is taken, the wait
  // runs out or the exchange is stopped. The sample is no longer current
  // afterwards.
  Handover Offer(void* sample, std::chrono::milliseconds wait = std::chrono::milliseconds(2000));

  // Consumer: reports the previous sample taken (except on the first wait),
  // then waits for a new one. Returns the acquired sample, or null when the
  // wait ran out, the exchange was stopped or nothing was handed over.
  void* NextSample(std::chrono::milliseconds wait, Acquire acquire);

  // Wakes a consumer's wait and keeps later waits from blocking, until
  // Resume: the consumer's element is flushing.
  void Interrupt();
  void Resume();
  bool Interrupted() const;

  // Wakes both sides for good, until Reset.
  void Stop();
  // Stops for a producer that will send nothing more (its camera is gone):
  // a consumer waiting for the producer to come back wakes as well.
  void End();
  bool Stopped() const;
  // Consumer: while stopped (the producer is being rebuilt), sleeps until a
  // Reset, an Interrupt or an End.
  void WaitWhileStopped();
  // Back to the start: no sample, first wait, no event pending, not stopped.
  void Reset();

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  void* current_ = nullptr;
  bool ready_ = false;  // auto-reset: consumed by the consumer's wait
  bool taken_ = false;  // auto-reset: consumed by the producer's wait
  bool stopped_ = false;
  bool ended_ = false;
  bool interrupted_ = false;
  bool firstWait_ = true;
};
