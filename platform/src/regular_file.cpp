/*
 * Reads and writes files while refusing anything that is not a regular file. Reading opens the
 * file non-blocking and judges its type on the open descriptor. Writing goes to a path.part file
 * that is renamed over the target only after a complete write and close. Failures are reported as
 * text through an optional string pointer.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace platform {
namespace {

// Always returns false so callers can return its result; error may be null.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Why a file of this type is not taken; empty for a regular file.
std::string NotRegular(mode_t mode) {
  if (S_ISREG(mode)) return {};
  const char* kind = S_ISDIR(mode)                    ? "a folder"
                     : S_ISFIFO(mode)                 ? "a FIFO"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                     : S_ISLNK(mode)                  ? "a symbolic link"
                     : S_ISSOCK(mode)                 ? "a socket"
                                                      : "something else";
  return std::string("is ") + kind + ", not a regular file";
}

// Opens with O_NONBLOCK, so that opening a FIFO without a writer or a device
// returns at once, and keeps the descriptor only for a regular file (where
// O_NONBLOCK changes nothing).
int OpenChecked(const std::string& path, int flags, std::string* error, struct stat* info) {
  // The mode only matters when creating the file, and the umask reduces it.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    Fail(error, std::strerror(errno));
    return -1;
  }
  // Judging the descriptor, not the path, checks the very object that was opened.
  const std::string why = fstat(fd, info) != 0 ? std::strerror(errno) : NotRegular(info->st_mode);
  if (why.empty()) return fd;
  ::close(fd);
  Fail(error, why);
  return -1;
}

std::FILE* Stream(int fd, const char* mode, std::string* error) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (!file) {
    Fail(error, std::strerror(errno));
    ::close(fd);
  }
  return file;
}

}  // namespace

std::FILE* OpenRegularFile(const std::string& path, std::string* error) {
  struct stat info;
  return Stream(OpenChecked(path, O_RDONLY, error, &info), "rb", error);
}

bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
  struct stat info;
  const int fd = OpenChecked(path, O_RDONLY, error, &info);
  if (fd < 0) return false;
  bool ok = true;
  try {
    out.clear();
    // The size is only a hint; the loop reads until end of file either way.
    out.reserve(size_t(info.st_size));
    uint8_t buffer[65536];
    ssize_t n;
    // read returns 0 at end of file; an interrupted read is retried.
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ok = Fail(error, std::strerror(errno));
        break;
      }
      out.insert(out.end(), buffer, buffer + n);
    }
  } catch (const std::bad_alloc&) {
    ok = Fail(error, "out of memory");
  }
  ::close(fd);
  return ok;
}

std::FILE* CreatePartFile(const std::string& path, std::string* error) {
  struct stat info;
  // lstat refuses a link or other non-regular file at the target, leaving it untouched; a missing
  // target is fine.
  if (lstat(path.c_str(), &info) == 0) {
    const std::string why = NotRegular(info.st_mode);
    if (!why.empty()) {
      Fail(error, path + ": " + why + "; left as it is");
      return nullptr;
    }
  } else if (errno != ENOENT) {
    Fail(error, path + ": " + std::strerror(errno));
    return nullptr;
  }
  const std::string temp = path + ".part";
  std::string why;
  // O_NOFOLLOW refuses a link at the part path, and O_TRUNC discards a leftover part file.
  const int fd = OpenChecked(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, &why, &info);
  if (fd < 0) {
    Fail(error, temp + ": " + why);
    return nullptr;
  }
  // Stream closes the descriptor itself when fdopen fails.
  std::FILE* file = Stream(fd, "wb", &why);
  if (!file) Fail(error, temp + ": " + why);
  return file;
}

bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  const std::string temp = path + ".part";
  std::string why;
  std::FILE* f = CreatePartFile(path, &why);
  if (!f) return Fail(error, why);
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, so the stream is always released.
  written = (std::fclose(f) == 0) && written;
  if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
    why = path + ": " + std::strerror(errno);
    // The part file is removed whenever the write or the rename fails.
    std::remove(temp.c_str());
    return Fail(error, why);
  }
  return true;
}

}  // namespace platform
