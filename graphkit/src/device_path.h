// The stable path of a camera's device node.
#pragma once

#include <filesystem>
#include <string>

namespace APP_DSHOW {

// The first link in `by_id_folder` (sorted by name) that leads to `node`, else
// the node itself.
std::string StableDevicePath(const std::filesystem::path& node,
                             const std::filesystem::path& by_id_folder = "/dev/v4l/by-id");

}  // namespace APP_DSHOW
