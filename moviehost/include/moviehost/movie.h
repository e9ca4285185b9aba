// SWF::Movie: our own SWF engine behind the off-screen player. It loads a
// movie from memory, plays its timelines frame by frame (with the script
// subset decorative movies use) and draws the stage into 32-bit premultiplied
// surfaces. Tools, tests and benchmarks use it directly when they need exact
// frame steps rather than wall time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ticks.h"

namespace SWF {

class Movie {
 public:
  // Nothing when the bytes are not a movie the engine can play, or pass one
  // of its bounds on size and nesting; `error` then says why. Scripts read
  // the time (getTimer) from `ticks`, which must outlive the movie.
  static std::unique_ptr<Movie> Load(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                     platform::TickCounter& ticks = platform::SystemTicks());
  static std::unique_ptr<Movie> LoadFile(const std::string& path, std::string* error = nullptr,
                                         platform::TickCounter& ticks = platform::SystemTicks());
  ~Movie();
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  unsigned Version() const;
  double FrameRate() const;      // frames per second
  unsigned FrameCount() const;   // of the root timeline
  unsigned CurrentFrame() const; // 0-based
  // The stage size in pixels, as the header gives it.
  unsigned StageWidth() const;
  unsigned StageHeight() const;
  // SetBackgroundColor as 0x00RRGGBB; white when the movie sets none.
  uint32_t BackgroundColor() const;

  // Plays `steps` frames: every playing timeline moves on, then scripts run.
  void Advance(unsigned steps = 1);
  // Moves the root's playhead to `frame` (0-based, clamped), running that
  // frame's scripts when `scripts` is set.
  void GotoFrame(unsigned frame, bool scripts = true);
  void Play();

  // The bounds of what is on stage now, in pixels ("_root._width" and
  // "_root._height").
  double RootWidth() const;
  double RootHeight() const;

  // The mouse in stage pixels, as scripts read it from _xmouse / _ymouse.
  void SetMouse(double x, double y);

  // Draws the stage over what `pixels` hold: width x height premultiplied
  // B, G, R, A pixels, rows top-down `stride` bytes apart. The movie keeps its
  // aspect, is centred, and nothing outside the stage is drawn.
  bool Render(uint8_t* pixels, int width, int height, size_t stride) const;

  // Set when the movie reached a bound on objects or nesting while playing
  // and some of it was left out.
  bool LimitReached() const;

 private:
  struct State;
  explicit Movie(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace SWF
