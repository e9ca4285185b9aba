// A bin over uridecodebin. The ghost "src" pad exists from the start (so the
// graph can find the source's output pin before anything is decoded) and gets
// its target when the first raw video stream appears. Other streams (sound)
// stay unlinked; the demuxer goes on while one stream is linked.
//
// Looping: the end-of-stream event of the video stream is dropped and a
// flushing seek back to the start is made from GStreamer's own worker thread
// (a seek cannot be made from the streaming thread that carries the event).
// A file that is gone by then is a camera pulled out: the bin says so with
// an error, as a camera's element does.
#include "file_camera_source.h"

namespace APP_DSHOW {
namespace {

void SeekToStart(GstElement* decoder, gpointer) {
  gst_element_seek_simple(decoder, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
}

constexpr const char* kFileKey = "lumetto-camera-file";

GstPadProbeReturn OnVideoEvent(GstPad* pad, GstPadProbeInfo* info, gpointer decoder) {
  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
  GstElement* bin = GST_ELEMENT(gst_element_get_parent(GST_ELEMENT(decoder)));
  const auto* file =
      bin ? static_cast<const std::filesystem::path*>(g_object_get_data(G_OBJECT(bin), kFileKey)) : nullptr;
  std::error_code ec;
  if (file && (std::filesystem::file_size(*file, ec) == 0 || ec)) {
    GST_ELEMENT_ERROR(bin, RESOURCE, NOT_FOUND, ("The video file used as a camera is gone."), ("%s", file->c_str()));
  } else {
    gst_element_call_async(GST_ELEMENT(decoder), SeekToStart, nullptr, nullptr);
  }
  if (bin) gst_object_unref(bin);
  return GST_PAD_PROBE_DROP;
}

bool IsRawVideo(GstPad* pad) {
  GstCaps* caps = gst_pad_get_current_caps(pad);
  if (!caps) caps = gst_pad_query_caps(pad, nullptr);
  const bool video = caps && !gst_caps_is_empty(caps) &&
                     g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "video/x-raw");
  if (caps) gst_caps_unref(caps);
  return video;
}

void OnPadAdded(GstElement* decoder, GstPad* pad, gpointer ghost) {
  if (GstPad* target = gst_ghost_pad_get_target(GST_GHOST_PAD(ghost))) {
    gst_object_unref(target);  // the first video stream is the camera's
    return;
  }
  if (!IsRawVideo(pad)) return;
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, OnVideoEvent, decoder, nullptr);
  gst_ghost_pad_set_target(GST_GHOST_PAD(ghost), pad);
}

}  // namespace

ElementRef MakeFileCameraSource(const std::filesystem::path& file) {
  gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
  if (!uri) return nullptr;
  GstElement* decoder = gst_element_factory_make("uridecodebin", nullptr);
  if (!decoder) {
    g_free(uri);
    return nullptr;
  }
  g_object_set(decoder, "uri", uri, nullptr);
  g_free(uri);

  ElementRef bin(GST_ELEMENT(gst_object_ref_sink(gst_bin_new(nullptr))));
  g_object_set_data_full(G_OBJECT(bin.get()), kFileKey, new std::filesystem::path(file),
                         [](gpointer p) { delete static_cast<std::filesystem::path*>(p); });
  gst_bin_add(GST_BIN(bin.get()), decoder);
  GstPad* ghost = gst_ghost_pad_new_no_target("src", GST_PAD_SRC);
  gst_element_add_pad(bin.get(), ghost);
  g_signal_connect(decoder, "pad-added", G_CALLBACK(OnPadAdded), ghost);
  return bin;
}

}  // namespace APP_DSHOW
