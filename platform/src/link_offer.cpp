#include "platform/link_offer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shell_socket.h"

namespace platform {
namespace {

constexpr size_t kMaxOffer = 512;

std::optional<std::filesystem::path> OfferPath(bool make_folder) {
  const auto socket = make_folder ? MakeShellSocketPath() : ShellSocketPath();
  if (!socket) return std::nullopt;
  return socket->parent_path() / "vcam-link";
}

int Flock(int fd, int operation) {
  int result;
  do result = flock(fd, operation | LOCK_NB);
  while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

bool LinkOffer::Publish(const std::string& parameters) {
  if (fd_ < 0) {
    const auto path = OfferPath(true);
    if (!path) return false;
    const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (Flock(fd, LOCK_EX) != 0) {
      close(fd);
      return false;
    }
    fd_ = fd;
    path_ = *path;
  }
  // One write of a few dozen bytes: a reader sees the old offer or the new.
  if (ftruncate(fd_, 0) != 0) return false;
  return pwrite(fd_, parameters.data(), parameters.size(), 0) == ssize_t(parameters.size());
}

void LinkOffer::Withdraw() {
  if (fd_ < 0) return;
  // Unlinked while still locked, so no other feeder's fresh offer is taken.
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
}

std::string OfferedLink() {
  const auto path = OfferPath(false);
  if (!path) return {};
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  struct stat st {};
  std::string offer;
  // A lock we can take means no feeder holds it: the offer died with it.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & 077) &&
      Flock(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK) {
    char buffer[kMaxOffer];
    const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
    if (n > 0 && size_t(n) < sizeof buffer) offer.assign(buffer, size_t(n));
  }
  close(fd);
  return offer;
}

}  // namespace platform
