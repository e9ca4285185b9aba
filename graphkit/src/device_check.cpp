/*
 * Checks a device with a throwaway pipeline, its source linked straight into a fakesink. A
 * one-shot probe on the sink's pad posts an application message at the first buffer, so the bus
 * wait ends on that message, an error or end of stream, whichever comes first, or at the timeout.
 */
#include "graphkit/device_check.h"

namespace APP_DSHOW {
namespace {

// Tells the waiting caller, through the bus, that a picture got through.
GstPadProbeReturn OnFirstBuffer(GstPad* pad, GstPadProbeInfo*, gpointer) {
  // The pad's parent is the fakesink, so the message reaches the pipeline's bus.
  GstObject* parent = gst_pad_get_parent(pad);
  gst_element_post_message(GST_ELEMENT(parent),
                           gst_message_new_application(parent, gst_structure_new_empty("first-picture")));
  gst_object_unref(parent);
  // Removing the probe after one buffer keeps it from posting again for every later buffer.
  return GST_PAD_PROBE_REMOVE;
}

}  // namespace

int RunDeviceBriefly(const Device& device, unsigned timeout_ms) {
  ElementRef source;
  if (!device.BindToFilter(source)) return 0;
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (!sink) return 0;
  // Without sync the sink takes buffers as they come rather than waiting on the clock.
  g_object_set(sink, "sync", FALSE, nullptr);
  ElementRef pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
  gst_bin_add_many(GST_BIN(pipeline.get()), source.get(), sink, nullptr);
  int ran = 0;
  if (gst_element_link(source.get(), sink)) {
    GstPad* input = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_BUFFER, OnFirstBuffer, nullptr, nullptr);
    gst_object_unref(input);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
      GstBus* bus = gst_element_get_bus(pipeline.get());
      GstMessage* message =
          gst_bus_timed_pop_filtered(bus, GstClockTime(timeout_ms) * GST_MSECOND,
                                     GstMessageType(GST_MESSAGE_APPLICATION | GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
      // A timeout pops nothing, so `ran` stays 0; an error or end of stream also gives 0.
      ran = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_APPLICATION;
      if (message) gst_message_unref(message);
      gst_object_unref(bus);
    }
  }
  // Reached on every path after the pipeline exists, so the device is closed before the references
  // drop.
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  return ran;
}

}  // namespace APP_DSHOW
