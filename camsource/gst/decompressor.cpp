/*
 * Wraps decodebin in a bin whose sink ghost pad points at the decoder and whose src ghost pad
 * starts without a target, taking as target the first pad decodebin adds.
 */
#include "decompressor.h"

namespace {

// The decoder's raw video output becomes the bin's output.
void OnPadAdded(GstElement*, GstPad* pad, gpointer ghost) {
  // Later pads are ignored; gst_ghost_pad_get_target returns a reference, released here.
  if (GstPad* target = gst_ghost_pad_get_target(GST_GHOST_PAD(ghost))) {
    gst_object_unref(target);
    return;
  }
  gst_ghost_pad_set_target(GST_GHOST_PAD(ghost), pad);
}

}  // namespace

GstElement* DecompressorNew() {
  GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
  if (!decoder) return nullptr;
  GstElement* bin = gst_bin_new("AVI Decompressor");
  gst_bin_add(GST_BIN(bin), decoder);
  GstPad* input = gst_element_get_static_pad(decoder, "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  GstPad* output = gst_ghost_pad_new_no_target("src", GST_PAD_SRC);
  gst_element_add_pad(bin, output);
  g_signal_connect(decoder, "pad-added", G_CALLBACK(OnPadAdded), output);
  return bin;
}
