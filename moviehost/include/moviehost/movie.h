// SWF::Movie: our own SWF engine behind the off-screen player. It loads a
// movie from memory, plays its timelines frame by frame (with the script
// subset decorative movies use) and draws the stage into 32-bit premultiplied
// surfaces. Tools, tests and benchmarks use it directly when they need exact
// frame steps rather than wall time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ticks.h"

namespace SWF {

// Every movie plays within budgets, so that no movie can take the process's
// memory or hang its caller: loading counts bitmap pixels, edges and the
// parsed timelines; each advance (a tick, a jump from outside, the first
// frame) bounds the steps and time its timelines and scripts take; what
// scripts hold counts against a memory budget; and each drawing bounds the
// work of one frame. A movie past a load bound does not load; past the others
// it goes on as far as its budget reaches, and says so once through the
// report sink (caption "Movie").
class Movie {
 public:
  // The largest side of a picture of a whole stage: a larger stage is drawn
  // scaled down to it, aspect kept.
  static constexpr unsigned kMaxSnapshotSide = 4096;

  // Nothing when the bytes are not a movie the engine can play, or pass one
  // of its bounds on size and nesting; `error` then says why. Scripts read
  // the time (getTimer) from `ticks`, which must outlive the movie. Once
  // `stop` is set, loading, playing and drawing end at their next check; the
  // flag must outlive the movie. `name` leads the movie's reports.
  static std::unique_ptr<Movie> Load(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                     platform::TickCounter& ticks = platform::SystemTicks(),
                                     const std::atomic<bool>* stop = nullptr, const std::string& name = "movie");
  static std::unique_ptr<Movie> LoadFile(const std::string& path, std::string* error = nullptr,
                                         platform::TickCounter& ticks = platform::SystemTicks(),
                                         const std::atomic<bool>* stop = nullptr);
  ~Movie();
  Movie(const Movie&) = delete;
  Movie& operator=(const Movie&) = delete;

  unsigned Version() const;
  double FrameRate() const;       // frames per second
  unsigned FrameCount() const;    // of the root timeline
  unsigned CurrentFrame() const;  // 0-based
  // The stage size in pixels, as the header gives it.
  unsigned StageWidth() const;
  unsigned StageHeight() const;
  // The size of a picture of the whole stage: the stage size fitted within
  // kMaxSnapshotSide.
  unsigned SnapshotWidth() const;
  unsigned SnapshotHeight() const;
  // Scales width x height down, aspect kept and neither below 1, until both
  // fit within kMaxSnapshotSide.
  static void FitSnapshot(unsigned& width, unsigned& height);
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

  // What the movie has spent of its budgets.
  struct Usage {
    size_t timelineBytes = 0;     // parsed frames, tags, scripts and labels
    int64_t bitmapPixels = 0;     // as the pictures claimed, decoded or not
    size_t scriptBytes = 0;       // what scripts hold now
    size_t scriptPeakBytes = 0;   // the most they ever held
    bool scriptsStopped = false;  // they ran over their memory or call depth
    uint64_t steps = 0;           // timeline and script steps of every advance
    bool advanceRanOut = false;   // some advance ended early
    uint64_t lastDrawUnits = 0;   // work of the latest drawing
    bool drawingCut = false;      // some drawing left the rest of its frame out
  };
  Usage GetUsage() const;

 private:
  struct State;
  explicit Movie(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace SWF
