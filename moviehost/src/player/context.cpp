#include "player/context.h"

namespace SWF::player {

void Context::Set(unsigned e) {
  std::lock_guard lock(mutex);
  events |= e;
  changed.notify_all();
}

void Context::Reset(unsigned e) {
  std::lock_guard lock(mutex);
  events &= ~e;
}

bool Context::WaitFor(unsigned e, unsigned long timeoutMs) {
  std::unique_lock lock(mutex);
  changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return (events & e) || workerEnded; });
  return (events & e) != 0;
}

// Without a display to ask, a movie with an empty stage gets the common
// full-HD screen size.
unsigned ScreenWidth() { return 1920; }
unsigned ScreenHeight() { return 1080; }

}  // namespace SWF::player
