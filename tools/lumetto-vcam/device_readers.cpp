/*
 * Keeps one inotify descriptor watching the node and its folder. Drain reads every queued event
 * and changes the count only from the node's opens and closes, and zeroes the count once the node
 * is gone.
 */
#include "device_readers.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

DeviceReaders::DeviceReaders(const std::string& node) {
  constexpr uint32_t kOpenClose = IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE;
  const std::string folder = std::filesystem::path(node).parent_path().string();
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // Setup stops at the first step that fails, and error_ then holds errno's text for that step.
  if (fd_ < 0 || (node_ = inotify_add_watch(fd_, node.c_str(), kOpenClose | IN_DELETE_SELF)) < 0 ||
      inotify_add_watch(fd_, folder.empty() ? "." : folder.c_str(), kOpenClose | IN_ONLYDIR) < 0)
    error_ = std::string("cannot watch ") + node + ": " + std::strerror(errno);
}

DeviceReaders::~DeviceReaders() {
  if (fd_ >= 0) close(fd_);
}

int DeviceReaders::Drain() {
  if (fd_ < 0) return readers_;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    // Each record is the header plus len bytes of name, so at moves past both.
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
      if (event->wd != node_) continue;
      if (event->mask & IN_OPEN) ++readers_;
      // A close of something opened before the watch began is not a reader's.
      if ((event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) && readers_ > 0) --readers_;
      if (event->mask & (IN_DELETE_SELF | IN_IGNORED)) gone_ = true;
    }
  }
  // Once the node is gone, no close events will arrive, so the opens still counted are cleared.
  if (gone_) readers_ = 0;
  return readers_;
}
