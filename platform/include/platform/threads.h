// Process and thread identities and thread priority, for code that names
// objects after the process and thread that made them.
#pragma once

#include <cstdint>

namespace platform {

uint32_t CurrentProcessId();
uint32_t CurrentThreadId();

// Raises the calling thread a little above normal priority. Best effort: an
// unprivileged process may not raise it, and then nothing changes.
void RaiseCurrentThreadPriority();

}  // namespace platform
