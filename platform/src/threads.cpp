#include "platform/threads.h"

#include <sys/resource.h>
#include <unistd.h>

namespace platform {

uint32_t CurrentProcessId() { return uint32_t(getpid()); }

uint32_t CurrentThreadId() { return uint32_t(gettid()); }

void RaiseCurrentThreadPriority() {
  // On Linux a thread's nice value is its own; lowering it needs
  // CAP_SYS_NICE, so a refusal is expected and ignored.
  const int tid = int(gettid());
  setpriority(PRIO_PROCESS, id_t(tid), getpriority(PRIO_PROCESS, id_t(tid)) - 1);
}

}  // namespace platform
