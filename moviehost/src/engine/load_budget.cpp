/*
 * Adds each charge to a running total and throws LimitError once that total passes its bound from
 * format/limits.h. The total keeps the charge that passed the bound.
 */
#include "engine/load_budget.h"

namespace SWF::engine {

void LoadBudget::AddBitmapPixels(int64_t pixels) {
  bitmapPixels_ += pixels;
  if (bitmapPixels_ > format::kMaxTotalBitmapPixels) throw format::LimitError("too many bitmap pixels");
}

void LoadBudget::AddEdges(size_t edges) {
  edges_ += edges;
  if (edges_ > format::kMaxTotalEdges) throw format::LimitError("too many edges in the movie");
}

void LoadBudget::AddTimelineBytes(size_t bytes) {
  timelineBytes_ += bytes;
  if (timelineBytes_ > format::kMaxTimelineBytes)
    throw format::LimitError("the movie's frames, tags and scripts need too much memory");
}

void LoadBudget::CheckStop() const {
  // A relaxed load reads only the flag's value and orders no other memory, so a stop is seen at
  // the next check after it is set.
  if (stop_ && stop_->load(std::memory_order_relaxed)) throw format::LimitError("loading was stopped");
}

}  // namespace SWF::engine
