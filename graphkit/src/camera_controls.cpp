/*
 * Reads and writes a V4L2 device's controls through ioctls on a node opened afresh for each call
 * and closed when the Node goes out of scope. Node opens the path and keeps it only if it answers
 * VIDIOC_QUERYCAP; ListCameraControls walks the driver's controls with the NEXT_CTRL flag, and
 * SetCameraControl sends one VIDIOC_S_CTRL.
 */
#include "graphkit/camera_controls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace APP_DSHOW {
namespace {

// Retries a call interrupted by a signal; any other failure returns -1 with errno left for the
// caller's message.
int Ioctl(int fd, unsigned long request, void* arg) {
  int result;
  do result = ::ioctl(fd, request, arg);
  while (result < 0 && errno == EINTR);
  return result;
}

// An open V4L2 node; closed on every path.
class Node {
 public:
  Node(const std::string& path, std::string& error) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      error = path + ": " + std::strerror(errno);
      return;
    }
    v4l2_capability caps{};
    if (Ioctl(fd_, VIDIOC_QUERYCAP, &caps) < 0) {
      // The descriptor is closed and reset to -1, so IsOpen reports false and the destructor skips
      // it.
      error = path + ": not a V4L2 device";
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~Node() {
    if (fd_ >= 0) ::close(fd_);
  }
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

std::optional<ControlType> TypeOf(uint32_t v4l2_type) {
  switch (v4l2_type) {
    case V4L2_CTRL_TYPE_INTEGER: return ControlType::kInteger;
    case V4L2_CTRL_TYPE_BOOLEAN: return ControlType::kBoolean;
    case V4L2_CTRL_TYPE_MENU: return ControlType::kMenu;
    case V4L2_CTRL_TYPE_BUTTON: return ControlType::kButton;
    case V4L2_CTRL_TYPE_INTEGER_MENU: return ControlType::kIntegerMenu;
    default: return std::nullopt;  // 64-bit, text and compound controls are not shown
  }
}

}  // namespace

int ListCameraControls(const std::string& node, std::vector<CameraControl>& controls, std::string& error) {
  controls.clear();
  const Node device(node, error);
  if (!device.IsOpen()) return 0;
  v4l2_queryctrl query{};
  // The flag on its own asks for the first control; ORing it into each answer's id asks for the
  // next, and the loop ends when the driver has no more.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (Ioctl(device.fd(), VIDIOC_QUERYCTRL, &query) == 0) {
    const auto type = TypeOf(query.type);
    // Disabled controls and types TypeOf does not map are skipped, but the walk still moves past
    // them.
    if (type && !(query.flags & V4L2_CTRL_FLAG_DISABLED)) {
      CameraControl control;
      control.id = query.id;
      control.name.assign(reinterpret_cast<const char*>(query.name),
                          strnlen(reinterpret_cast<const char*>(query.name), sizeof query.name));
      control.type = *type;
      control.minimum = query.minimum;
      control.maximum = query.maximum;
      control.step = query.step;
      control.default_value = query.default_value;
      // Grabbed and inactive controls count as read-only too, so the sheet does not offer to
      // change them.
      control.read_only = query.flags & (V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_GRABBED | V4L2_CTRL_FLAG_INACTIVE);
      // A button or write-only control cannot be read, so its value stays 0; a failed read also
      // leaves 0.
      if (*type != ControlType::kButton && !(query.flags & V4L2_CTRL_FLAG_WRITE_ONLY)) {
        v4l2_control current{.id = query.id, .value = 0};
        if (Ioctl(device.fd(), VIDIOC_G_CTRL, &current) == 0) control.value = current.value;
      }
      controls.push_back(std::move(control));
    }
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  // 1 even when no control was listed, since the walk's end is not told apart from a failing
  // query.
  return 1;
}

int SetCameraControl(const std::string& node, uint32_t id, int32_t value, std::string& error) {
  const Node device(node, error);
  if (!device.IsOpen()) return 0;
  v4l2_control control{.id = id, .value = value};
  if (Ioctl(device.fd(), VIDIOC_S_CTRL, &control) < 0) {
    error = node + ": control " + std::to_string(id) + ": " + std::strerror(errno);
    return 0;
  }
  return 1;
}

}  // namespace APP_DSHOW
