// When the real camera should be open: while somebody reads the loopback
// device, or the desktop application shows the feeder's picture. Programs that only look at a device (listing cameras)
// open and close it within moments, so a reader counts once it has stayed a short while, and the camera closes once
// nobody has read for a short while; both well within a second.
#pragma once

#include <chrono>
#include <optional>

class CameraDemand {
 public:
  using Clock = std::chrono::steady_clock;

  CameraDemand(std::chrono::milliseconds openAfter, std::chrono::milliseconds closeAfter)
      : openAfter_(openAfter), closeAfter_(closeAfter) {}

  // The number of readers changed at `now`.
  void SetReaders(int readers, Clock::time_point now);
  // The application began or stopped watching at `now`; it counts as one
  // more reader.
  void SetViewer(bool viewer, Clock::time_point now);
  int Readers() const { return readers_; }
  bool Viewer() const { return viewer_; }
  // Whether the camera should be open at `now`; the caller then says it is.
  bool Wanted(Clock::time_point now) const;
  void SetOpen(bool open) { open_ = open; }
  bool Open() const { return open_; }
  // When Wanted may change without a new count; none when it will not.
  std::optional<Clock::time_point> NextChange() const;

 private:
  void Update(Clock::time_point now);

  std::chrono::milliseconds openAfter_, closeAfter_;
  int readers_ = 0;
  bool viewer_ = false;
  bool reading_ = false;
  Clock::time_point since_{};
  bool open_ = false;
};
