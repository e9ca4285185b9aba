// v4l2loopback devices: the way the virtual camera reaches applications that
// do not use GStreamer.
#pragma once

#include <optional>
#include <string>

// Whether the node is a loopback device (its driver says so).
bool IsLoopbackDevice(const std::string& node);
// The loopback device labelled "Lumetto Virtual Cam", else the first
// loopback device of the machine, if any.
std::optional<std::string> FindLoopbackDevice();

// What to tell someone without a loopback device.
extern const char* const kLoopbackHelp;
