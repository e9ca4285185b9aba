/*
 * Records when reading last flipped; Wanted follows that flip only once it has held for openAfter_
 * to open or closeAfter_ to close.
 */
#include "camera_demand.h"

void CameraDemand::SetReaders(int readers, Clock::time_point now) {
  readers_ = readers;
  Update(now);
}

void CameraDemand::SetViewer(bool viewer, Clock::time_point now) {
  viewer_ = viewer;
  Update(now);
}

void CameraDemand::Update(Clock::time_point now) {
  const bool reading = readers_ > 0 || viewer_;
  if (reading == reading_) return;
  reading_ = reading;
  since_ = now;
}

bool CameraDemand::Wanted(Clock::time_point now) const {
  if (reading_ == open_) return open_;
  // With a reader since t=0 and openAfter_ at 250 ms, this gives false at 249 ms and true at 250
  // ms.
  return now - since_ >= (reading_ ? openAfter_ : closeAfter_) ? reading_ : open_;
}

std::optional<CameraDemand::Clock::time_point> CameraDemand::NextChange() const {
  if (reading_ == open_) return std::nullopt;
  return since_ + (reading_ ? openAfter_ : closeAfter_);
}
