#include "lumetto_app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QByteArray>
#include <cerrno>
#include <cstring>

#include "lumetto/shell_messages.h"
#include "platform/shell_socket.h"

namespace lumetto {

namespace {
// The activation waits this long for the running copy, as a hung one must
// not hold up the second start; the copy-data block as long as a link-closed
// message may.
constexpr uint32_t kActivateWaitMs = 200;
constexpr uint32_t kCopyDataWaitMs = 2000;
}  // namespace

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::Acquire() {
  if (fd_ >= 0) return Result::kOnlyCopy;
  const auto socket = platform::MakeShellSocketPath();
  if (!socket) return Result::kOnlyCopy;
  const auto file = socket->parent_path() / "lumetto.lock";
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Result::kOnlyCopy;
  int locked;
  do locked = flock(fd, LOCK_EX | LOCK_NB);
  while (locked != 0 && errno == EINTR);
  if (locked == 0) {
    fd_ = fd;
    return Result::kOnlyCopy;
  }
  const bool held = errno == EWOULDBLOCK;
  close(fd);
  return held ? Result::kAnotherRuns : Result::kOnlyCopy;
}

std::string CopyDataMessage(const std::u16string& command_line) {
  char block[kForwardBlockBytes] = {};
  const size_t characters = std::min(command_line.size(), kForwardedCharacters);
  std::memcpy(block, command_line.data(), characters * sizeof(char16_t));
  return "WM_COPYDATA 0 " + QByteArray(block, sizeof block).toBase64().toStdString();
}

int SingleInstanceCheck(InstanceLock& lock, const std::u16string& command_line) {
  if (lock.Acquire() == InstanceLock::Result::kOnlyCopy) return 0;
  // With no shell window yet there is no socket, and nobody to tell.
  platform::SendShellMessage(std::string(kActivateMessage) + " 0 0", kActivateWaitMs);
  if (!command_line.empty()) platform::SendShellMessage(CopyDataMessage(command_line), kCopyDataWaitMs);
  return 1;
}

}  // namespace lumetto
