/*
 * Converts between the camera's VideoFormat and raw-video caps. A format becomes one fixed
 * structure, and a list becomes one structure per format in order. Going back, fixed caps are
 * accepted only for BGR or BGRx at a whole, positive rate that one of the first eight built-in
 * formats uses, and that format's frame duration is adopted.
 */
#include "video_caps.h"

#include <gst/video/video.h>

namespace {

// Frame durations the formats use, by rate.
int64_t DurationOf(int fps) {
  // Only the first eight built-in formats are searched. The first one at the rate wins, and 0
  // means no match, which FormatOf treats as no format.
  for (int i = 0; i < 8; ++i) {
    const VideoFormat f = BuiltInFormat(i);
    if (f.fps == fps) return f.frameDuration;
  }
  return 0;
}

}  // namespace

GstCaps* CapsOf(const VideoFormat& f) {
  return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, f.bits == 32 ? "BGRx" : "BGR", "width", G_TYPE_INT,
                             f.width, "height", G_TYPE_INT, f.height, "framerate", GST_TYPE_FRACTION, f.fps, 1,
                             nullptr);
}

GstCaps* CapsOf(const std::vector<VideoFormat>& formats) {
  GstCaps* caps = gst_caps_new_empty();
  for (const VideoFormat& f : formats) gst_caps_append(caps, CapsOf(f));
  return caps;
}

std::optional<VideoFormat> FormatOf(const GstCaps* caps) {
  GstVideoInfo info;
  if (!caps || !gst_caps_is_fixed(caps) || !gst_video_info_from_caps(&info, caps)) return std::nullopt;
  const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
  if (format != GST_VIDEO_FORMAT_BGR && format != GST_VIDEO_FORMAT_BGRx) return std::nullopt;
  // A rate such as 30000/1001 is refused here, because its denominator is not 1.
  if (info.fps_d != 1 || info.fps_n <= 0) return std::nullopt;
  const int64_t duration = DurationOf(info.fps_n);
  if (!duration) return std::nullopt;
  return VideoFormat{info.width, info.height, format == GST_VIDEO_FORMAT_BGRx ? 32 : 24, duration, info.fps_n};
}
