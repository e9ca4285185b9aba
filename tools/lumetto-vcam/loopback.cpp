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
    "No v4l2loopback device was found. Create one with:\n"
    "  sudo modprobe v4l2loopback video_nr=10 card_label=\"Lumetto Virtual Cam\" exclusive_caps=1\n"
    "then run lumetto-vcam --device /dev/video10. Without one, lumetto-vcam can still write the\n"
    "camera's picture to a file (--output FILE.avi) or show it in a window (--window).\n";

bool IsLoopbackDevice(const std::string& node) {
  const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  v4l2_capability caps{};
  const bool ok = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
  ::close(fd);
  return ok && std::strstr(reinterpret_cast<const char*>(caps.driver), "loopback") != nullptr;
}

std::optional<std::string> FindLoopbackDevice() {
  std::vector<std::string> nodes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec))
    if (entry.path().filename().string().starts_with("video")) nodes.push_back(entry.path().string());
  std::sort(nodes.begin(), nodes.end());
  for (const std::string& node : nodes)
    if (IsLoopbackDevice(node)) return node;
  return std::nullopt;
}
