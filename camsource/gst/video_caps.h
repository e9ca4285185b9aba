// The camera's formats as GStreamer caps: packed BGR for 24 bits, BGRx for 32,
// at the format's whole frame rate.
#pragma once

#include <gst/gst.h>

#include <optional>
#include <vector>

#include "camsource/video_formats.h"

GstCaps* CapsOf(const VideoFormat& format);
// One structure per format, in list order.
GstCaps* CapsOf(const std::vector<VideoFormat>& formats);
// The format of fixed caps; none for caps no built-in format can describe.
std::optional<VideoFormat> FormatOf(const GstCaps* caps);
