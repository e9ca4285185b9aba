// The camera's own controls (brightness, contrast, exposure ...) as the V4L2
// driver of its device node reports them: what the camera's property sheet
// lists and changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace APP_DSHOW {

enum class ControlType { kInteger, kBoolean, kMenu, kButton, kIntegerMenu };

struct CameraControl {
  uint32_t id = 0;
  std::string name;
  ControlType type = ControlType::kInteger;
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t step = 0;
  int32_t default_value = 0;
  int32_t value = 0;       // 0 for a button, which has no value
  bool read_only = false;  // read-only, or inactive while another control decides
};

// The node's integer, boolean, menu and button controls, in the driver's
// order. 1 on success; 0 with `error` set when the node cannot be opened or is
// not a V4L2 device.
int ListCameraControls(const std::string& node, std::vector<CameraControl>& controls, std::string& error);
// Sets one control; 1 on success, 0 with `error` set.
int SetCameraControl(const std::string& node, uint32_t id, int32_t value, std::string& error);

}  // namespace APP_DSHOW
