// A source element that plays a video file the way a camera would: decoded
// to raw video on a "src" pad, starting over at the end so it never ends.
#pragma once

#include <filesystem>

#include "graphkit/gst_ref.h"

namespace APP_DSHOW {

// Null when the file's address cannot be formed or uridecodebin is missing.
ElementRef MakeFileCameraSource(const std::filesystem::path& file);

}  // namespace APP_DSHOW
