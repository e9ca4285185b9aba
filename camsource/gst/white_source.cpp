/*
 * A live push source that fills every buffer with 0xFF bytes in whichever camera format downstream
 * negotiates. SetCaps records the frame duration and byte size from the caps and makes that size
 * the block size. Start resets the running time, and each Fill then stamps the buffer at the
 * running time and advances it by one frame duration, so PTS run 0, d, 2d and so on from every
 * start.
 */
#include "white_source.h"

#include <gst/base/gstpushsrc.h>
#include <gst/video/video.h>

#include <cstring>

#include "video_caps.h"

GST_DEBUG_CATEGORY_STATIC(white_source_debug);
#define GST_CAT_DEFAULT white_source_debug

namespace {

struct WhiteSource {
  GstPushSrc parent;
  // The stamp of the next frame, in nanoseconds; Start resets it and Fill advances it.
  GstClockTime runningTime;
  GstClockTime frameDuration;
  gsize frameBytes;
};

struct WhiteSourceClass {
  GstPushSrcClass parent;
};

G_DEFINE_TYPE(WhiteSource, white_source, GST_TYPE_PUSH_SRC)

WhiteSource* Cast(gpointer p) { return reinterpret_cast<WhiteSource*>(p); }

// This list comes from a fresh FormatList, not one narrowed by a camera's graph.
std::vector<VideoFormat> AllFormats() { return FormatList().Offered(); }

GstCaps* GetCaps(GstBaseSrc*, GstCaps* filter) {
  GstCaps* caps = CapsOf(AllFormats());
  if (!filter) return caps;
  GstCaps* narrowed = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
  gst_caps_unref(caps);
  return narrowed;
}

// The initial format when downstream leaves the choice open.
GstCaps* Fixate(GstBaseSrc* src, GstCaps* caps) {
  // A peer that accepts the initial built-in format gets exactly that one; otherwise the base
  // class picks from what remains.
  GstCaps* initial = CapsOf(BuiltInFormat(kInitialFormatPosition));
  if (gst_caps_can_intersect(caps, initial)) {
    gst_caps_unref(caps);
    return initial;
  }
  gst_caps_unref(initial);
  return GST_BASE_SRC_CLASS(white_source_parent_class)->fixate(src, caps);
}

gboolean SetCaps(GstBaseSrc* src, GstCaps* caps) {
  const auto format = FormatOf(caps);
  if (!format) {
    GST_WARNING_OBJECT(src, "not a format of the camera: %" GST_PTR_FORMAT, caps);
    return FALSE;
  }
  GST_DEBUG_OBJECT(src, "white frames as %" GST_PTR_FORMAT, caps);
  WhiteSource* self = Cast(src);
  // The duration is stored in 100-ns units, so a value of 666666 becomes 66,666,600 ns.
  self->frameDuration = GstClockTime(format->frameDuration) * 100;
  GstVideoInfo info;
  // FormatOf has already parsed these caps successfully, so the result is not checked again.
  gst_video_info_from_caps(&info, caps);
  self->frameBytes = GST_VIDEO_INFO_SIZE(&info);
  // The block size makes the base class allocate buffers of exactly one frame, so Fill covers the
  // whole picture.
  gst_base_src_set_blocksize(src, guint(self->frameBytes));
  return TRUE;
}

gboolean Start(GstBaseSrc* src) {
  Cast(src)->runningTime = 0;
  return TRUE;
}

GstFlowReturn Fill(GstPushSrc* src, GstBuffer* buffer) {
  WhiteSource* self = Cast(src);
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) return GST_FLOW_ERROR;
  // White, and alpha 255 in the 32-bit formats.
  std::memset(map.data, 0xFF, map.size);
  gst_buffer_unmap(buffer, &map);
  // The stamps come from the source's own running time, not from the pipeline clock.
  GST_BUFFER_PTS(buffer) = self->runningTime;
  GST_BUFFER_DURATION(buffer) = self->frameDuration;
  self->runningTime += self->frameDuration;
  return GST_FLOW_OK;
}

void white_source_class_init(WhiteSourceClass* klass) {
  GST_DEBUG_CATEGORY_INIT(white_source_debug, "lumettowhitesrc", 0, "Lumetto white-frame source");
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Noise Filter", "Source/Video", "White frames", "Lumetto");
  GstCaps* caps = CapsOf(AllFormats());
  gst_element_class_add_pad_template(element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
  gst_caps_unref(caps);
  GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
  base->get_caps = GetCaps;
  base->fixate = Fixate;
  base->set_caps = SetCaps;
  base->start = Start;
  GST_PUSH_SRC_CLASS(klass)->fill = Fill;
}

void white_source_init(WhiteSource* self) {
  gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
}

}  // namespace

GstElement* WhiteSourceNew() {
  // The element is returned floating and named "Noise Filter".
  return GST_ELEMENT(g_object_new(white_source_get_type(), "name", "Noise Filter", nullptr));
}

bool IsWhiteSource(GstElement* element) {
  // A null element gives false, and the type check also accepts subclasses of the white source.
  return element && G_TYPE_CHECK_INSTANCE_TYPE(element, white_source_get_type());
}
