// What the caller's thread and a movie's worker thread share: the request
// events, the movie path and time-out, the sizes, the cursor and the
// background. The worker holds the context as long as it runs, so a Stop that
// times out can never free it under the worker.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/ticks.h"
#include "player/renderer.h"

namespace SWF::player {

// The five manual-reset events of the request protocol.
enum Event : unsigned { kDone = 1, kStop = 2, kCursor = 4, kSnapshot = 8, kResize = 16 };

struct Context {
  std::mutex mutex;
  std::condition_variable changed;
  unsigned events = 0;  // the set events
  bool workerEnded = false;
  // Set by Stop and by the last owner: the movie's loading, playing and
  // drawing end at their next check, so waiting for the worker is short.
  std::atomic<bool> stopping{false};

  std::string path;                        // UTF-8 file name
  platform::TickCounter* ticks = nullptr;  // how far the movie plays
  unsigned long loadTimeout = 0;
  unsigned playerVersion = 0;
  uint32_t background = 0;  // 0x00BBGGRR
  unsigned cursorX = 0, cursorY = 0;

  // Sizes in pixels, written by the caller (SetMovieSize) or the worker (load).
  unsigned width = 0, height = 0;
  unsigned minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;

  // Owned by the worker; read by the caller only between requests.
  std::unique_ptr<Renderer> renderer;

  void Set(unsigned e);
  void Reset(unsigned e);
  // Waits until `e` is set or the worker has ended; true when set.
  bool WaitFor(unsigned e, unsigned long timeoutMs);
};

// The worker thread: loads the movie, sets done, then serves requests until
// the stop event.
void RunWorker(std::shared_ptr<Context> context);

// The size used for a movie without a stage size.
unsigned ScreenWidth();
unsigned ScreenHeight();

// What this player reports as its major version.
inline constexpr unsigned kPlayerMajorVersion = 10;

}  // namespace SWF::player
