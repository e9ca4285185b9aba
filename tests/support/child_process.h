// Child processes for tests that need a second process: a forked child runs
// a function and leaves with its result, skipping every destructor the
// parent's objects would otherwise run twice. Fork before starting threads.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace test_support {

// Forks; the child runs body and exits with its result.
inline pid_t ForkChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

// Waits for the child; its exit code, or -1 when it did not exit normally.
inline int Reap(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The id of an unprivileged user that root can switch a child to.
inline constexpr uid_t kOtherUser = 65534;

}  // namespace test_support
