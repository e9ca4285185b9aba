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

std::optional<std::filesystem::path> BesideShellSocket(const char* name, bool make_folder) {
  const auto socket = make_folder ? MakeShellSocketPath() : ShellSocketPath();
  if (!socket) return std::nullopt;
  return socket->parent_path() / name;
}

std::optional<std::filesystem::path> OfferPath(bool make_folder) { return BesideShellSocket("vcam-link", make_folder); }
std::optional<std::filesystem::path> ViewerPath(bool make_folder) {
  return BesideShellSocket("vcam-viewer", make_folder);
}

// Ours: a regular file of this user's that nobody else may open.
bool Owned(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && !(st.st_mode & 077);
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
  std::string offer;
  // A lock we can take means no feeder holds it: the offer died with it.
  if (Owned(fd) && Flock(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK) {
    char buffer[kMaxOffer];
    const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
    if (n > 0 && size_t(n) < sizeof buffer) offer.assign(buffer, size_t(n));
  }
  close(fd);
  return offer;
}

bool LinkViewer::Hold() {
  if (fd_ >= 0) return true;
  const auto path = ViewerPath(true);
  if (!path) return false;
  const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (!Owned(fd) || Flock(fd, LOCK_SH) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void LinkViewer::Release() {
  if (fd_ < 0) return;
  // The file stays for the next viewer; only the lock tells.
  close(fd_);
  fd_ = -1;
}

bool LinkHasViewer() {
  const auto path = ViewerPath(false);
  if (!path) return false;
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // Any shared lock held keeps an exclusive one from being taken.
  const bool held = Owned(fd) && Flock(fd, LOCK_EX) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

}  // namespace platform
