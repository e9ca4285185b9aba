// Pipelines played to their end, for tests and benchmarks that make or
// consume media with GStreamer itself.
#pragma once

#include <gst/gst.h>

#include <string>

namespace pipeline_run {

// Plays the pipeline until its end of stream or an error, at most `timeout`,
// then stops it and lets it go. The type of the message that ended it, or
// GST_MESSAGE_UNKNOWN when the time ran out.
inline GstMessageType PlayToEnd(GstElement* pipeline, GstClockTime timeout = 10 * GST_SECOND) {
  if (!pipeline) return GST_MESSAGE_UNKNOWN;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* end = gst_bus_timed_pop_filtered(bus, timeout, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const GstMessageType type = end ? GST_MESSAGE_TYPE(end) : GST_MESSAGE_UNKNOWN;
  if (end) gst_message_unref(end);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return type;
}

inline GstMessageType PlayToEnd(const std::string& launch, GstClockTime timeout = 10 * GST_SECOND) {
  return PlayToEnd(gst_parse_launch(launch.c_str(), nullptr), timeout);
}

// Writes a raw BGR AVI clip of videotestsrc's pattern (with any further
// videotestsrc settings after it); true when it was written whole.
inline bool WriteClip(const std::string& file, int frames, int width, int height, int fps, const std::string& pattern) {
  const std::string launch = "videotestsrc num-buffers=" + std::to_string(frames) + " pattern=" + pattern +
                             " ! video/x-raw,format=BGR,width=" + std::to_string(width) +
                             ",height=" + std::to_string(height) + ",framerate=" + std::to_string(fps) +
                             "/1 ! avimux ! filesink location=\"" + file + "\"";
  return PlayToEnd(launch) == GST_MESSAGE_EOS;
}

}  // namespace pipeline_run
