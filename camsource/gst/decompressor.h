// The decompressing step between a camera and the mixing filter: whatever a
// camera sends (MJPEG, YUYV and the rest) decoded into raw video. A bin whose
// "sink" and "src" pads exist from the start so the graph can link it before
// anything has been decoded.
#pragma once

#include <gst/gst.h>

// A floating bin named "AVI Decompressor"; null when no decoder is installed.
GstElement* DecompressorNew();
