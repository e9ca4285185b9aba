/*
 * Locates a per-user folder for a Unix socket and sends one line through it, reading a short
 * reply. The folder is taken only if it is a real directory owned by this user with no group or
 * other permissions. Sending uses a non-blocking socket, and every wait shares one deadline.
 */
#include "platform/shell_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for fd to be ready for events until the deadline.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  // Remaining time in whole milliseconds. Less than 1 ms left counts as expired, so poll is never
  // called with zero or a negative value.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return false;
  pollfd p{fd, events, 0};
  return poll(&p, 1, int(left)) == 1 && (p.revents & events);
}

std::filesystem::path SocketFolder() {
  // Only an absolute runtime folder is used; otherwise the folder falls back to a per-uid name
  // under /tmp.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime == '/' ? std::filesystem::path(runtime) / "lumetto"
                                    : std::filesystem::path("/tmp") / ("lumetto-" + std::to_string(geteuid()));
}

}  // namespace

std::optional<std::filesystem::path> MakeShellSocketPath() {
  // A folder that is there already (ours or not) is judged as it is.
  mkdir(SocketFolder().c_str(), 0700);
  return ShellSocketPath();
}

std::optional<std::filesystem::path> ShellSocketPath() {
  const std::filesystem::path folder = SocketFolder();
  struct stat st {};
  // lstat refuses a symbolic link standing in for the folder.
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
    return std::nullopt;
  return folder / "shell";
}

bool SendShellMessage(const std::string& line, uint32_t timeout_ms) {
  const auto path = ShellSocketPath();
  if (!path) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Leaves room for the terminating zero, which the zeroed address supplies.
  if (path->native().size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path->c_str(), path->native().size());

  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  bool answered = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
      (errno == EAGAIN && WaitReady(fd, POLLOUT, deadline))) {
    const std::string message = line + "\n";
    size_t sent = 0;
    while (sent < message.size() && WaitReady(fd, POLLOUT, deadline)) {
      // With MSG_NOSIGNAL, a peer that has closed produces an error instead of SIGPIPE.
      const ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    std::string answer;
    // Reading stops at the first newline, at 64 bytes, or at the deadline.
    while (sent == message.size() && answer.find('\n') == std::string::npos && answer.size() < 64 &&
           WaitReady(fd, POLLIN, deadline)) {
      char buffer[64];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, size_t(n));
    }
    // Success requires the reply to begin with "0\n": "0\n" succeeds, while "1\n" or a bare "0"
    // fails.
    answered = answer.rfind("0\n", 0) == 0;
  }
  close(fd);
  return answered;
}

}  // namespace platform
