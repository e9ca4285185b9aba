// Whether a device gives pictures at all: used to check a camera before it
// is chosen as the default one.
#pragma once

#include "graphkit/devices.h"

namespace APP_DSHOW {

// Runs the device into a fakesink until the first picture arrives, an error
// or end of stream comes, or `timeout_ms` passes; tears everything down.
// 1 when a picture arrived.
int RunDeviceBriefly(const Device& device, unsigned timeout_ms = 5000);

}  // namespace APP_DSHOW
