/*
 * Finds v4l2loopback nodes by opening each /dev/video* node and asking its driver for
 * capabilities. A node counts when its driver name contains "loopback", and a node whose card
 * label is kOurLabel is preferred.
 */
#include "loopback.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

const char* const kLoopbackHelp =
    "No v4l2loopback device was found. Set one up once with:\n"
    "  lumetto-setup loopback\n"
    "(it asks for the administrator's password and says which package to install when the\n"
    "module is missing). Without one, lumetto-vcam can still write the camera's picture to a\n"
    "file (--output FILE.avi) or show it in a window (--window).\n";

namespace {

constexpr const char* kOurLabel = "Lumetto Virtual Cam";

// The driver's capabilities, when the node answers.
bool QueryCapabilities(const std::string& node, v4l2_capability& caps) {
  // The node is opened only for this query and is closed whatever the answer.
  const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
  ::close(fd);
  return ok;
}

bool IsLoopback(const v4l2_capability& caps) {
  return std::strstr(reinterpret_cast<const char*>(caps.driver), "loopback") != nullptr;
}

}  // namespace

bool IsLoopbackDevice(const std::string& node) {
  v4l2_capability caps{};
  return QueryCapabilities(node, caps) && IsLoopback(caps);
}

std::optional<std::string> FindLoopbackDevice() {
  std::vector<std::string> nodes;
  std::error_code ec;
  // If /dev cannot be read, ec is set instead of an exception being thrown, and the list stays
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec))
    if (entry.path().filename().string().starts_with("video")) nodes.push_back(entry.path().string());
  // Sorting by name gives a fixed fallback order, for example /dev/video10 comes before
  // /dev/video2.
  std::sort(nodes.begin(), nodes.end());
  // The one lumetto-setup made comes first, then any other.
  std::optional<std::string> first;
  for (const std::string& node : nodes) {
    v4l2_capability caps{};
    if (!QueryCapabilities(node, caps) || !IsLoopback(caps)) continue;
    // A node with our label is returned at once; otherwise the first loopback node in sorted order
    // is kept.
    if (!std::strcmp(reinterpret_cast<const char*>(caps.card), kOurLabel)) return node;
    if (!first) first = node;
  }
  return first;
}
