/*
 * Holds one process-wide flag behind a mutex: the start call sets it and returns 1, the shutdown
 * call clears it, and the query reads it.
 */
#include <mutex>

#include "pixkit/bitmap.h"

namespace APP_GUI {
namespace {

std::mutex startLock;
bool started = false;

}  // namespace

int LaunchGdiPlus() {
  std::lock_guard lock(startLock);
  started = true;
  return 1;
}

void ShutdownGdiPlus() {
  std::lock_guard lock(startLock);
  started = false;
}

bool GdiPlusRunning() {
  std::lock_guard lock(startLock);
  return started;
}

}  // namespace APP_GUI
