// What loading one movie may spend: bitmap pixels (counted from the sizes the
// pictures claim, before they are decoded, so a picture that fails late still
// counts), shape edges, and the bytes its timelines take as parsed frames,
// display-list tags, scripts and labels. Passing a bound throws LimitError and
// the load fails. The stop flag, when set, ends the load the same way.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "format/limits.h"

namespace SWF::engine {

class LoadBudget {
 public:
  explicit LoadBudget(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}

  void AddBitmapPixels(int64_t pixels);
  void AddEdges(size_t edges);
  void AddTimelineBytes(size_t bytes);
  // Checked between tags: throws when the owner asked the load to stop.
  void CheckStop() const;

  int64_t BitmapPixels() const { return bitmapPixels_; }
  size_t TimelineBytes() const { return timelineBytes_; }

 private:
  const std::atomic<bool>* stop_;
  int64_t bitmapPixels_ = 0;
  size_t edges_ = 0;
  size_t timelineBytes_ = 0;
};

}  // namespace SWF::engine
