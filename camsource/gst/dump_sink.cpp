/*
 * A GstBaseSink subclass whose render step first writes a DumpRecord of the buffer to dump_log
 * when dumping is on and the log is open, then offers the buffer to the FrameExchange. set_caps
 * only flags that the next record carries a type change. The C++ members are held by pointer,
 * created in instance init and deleted in finalize, since the instance struct is not constructed
 * by C++. DumpSinkSetFileName keeps the name and opens the process-wide log.
 */
#include "dump_sink.h"

#include <gst/base/gstbasesink.h>

#include <mutex>

#include "camsource/dump_log.h"

GST_DEBUG_CATEGORY_STATIC(dump_sink_debug);
#define GST_CAT_DEFAULT dump_sink_debug

namespace {

constexpr size_t kMaxName = 260;
// Returned when a name exceeds kMaxName.
constexpr HRESULT kNameTooLong = 206;

struct DumpSink {
  GstBaseSink parent;
  FrameExchange* exchange;
  gboolean dump;
  gboolean capsChanged;
  std::mutex* receiveLock;
  std::u16string* fileName;
};

struct DumpSinkClass {
  GstBaseSinkClass parent;
};

G_DEFINE_TYPE(DumpSink, dump_sink, GST_TYPE_BASE_SINK)

GstStaticPadTemplate kSinkTemplate = GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                                                             GST_STATIC_CAPS("video/x-raw, format = { BGR, BGRx }"));

DumpSink* Cast(gpointer p) { return reinterpret_cast<DumpSink*>(p); }

// Nanoseconds become 100-ns units: 33333333 ns gives 333333; an invalid time gives 0.
int64_t HundredNs(GstClockTime t) { return GST_CLOCK_TIME_IS_VALID(t) ? int64_t(t / 100) : 0; }

DumpRecord RecordOf(DumpSink* self, GstBuffer* buffer) {
  DumpRecord r;
  r.sample = buffer;
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    r.buffer = map.data;
    gst_buffer_unmap(buffer, &map);
  }
  // The reference count as seen while rendering, including the pipeline's references.
  r.refCount = GST_MINI_OBJECT_REFCOUNT_VALUE(buffer);
  GstElement* element = GST_ELEMENT(self);
  if (GstClock* clock = gst_element_get_clock(element)) {
    // Running time: the clock's current time minus the element's base time; left as in DumpRecord
    // when no clock is set.
    r.streamTime = HundredNs(gst_clock_get_time(clock) - gst_element_get_base_time(element));
    gst_object_unref(clock);
  }
  r.start = HundredNs(GST_BUFFER_PTS(buffer));
  r.end = r.start + HundredNs(GST_BUFFER_DURATION(buffer));
  // Buffers carry no separate media time; the offsets stand in when set.
  const bool offsets = GST_BUFFER_OFFSET_IS_VALID(buffer) && GST_BUFFER_OFFSET_END_IS_VALID(buffer);
  // Both offsets must be valid, otherwise the media times copy start and end.
  r.mediaStart = offsets ? int64_t(GST_BUFFER_OFFSET(buffer)) : r.start;
  r.mediaEnd = offsets ? int64_t(GST_BUFFER_OFFSET_END(buffer)) : r.end;
  r.syncPoint = !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
  r.preroll = GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DECODE_ONLY);
  r.discontinuity = GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DISCONT);
  gsize offset = 0, maxSize = 0;
  // actualLength is the bytes in use; bufferLength is the total allocated, maxSize.
  r.actualLength = int64_t(gst_buffer_get_sizes(buffer, &offset, &maxSize));
  r.bufferLength = int64_t(maxSize);
  r.typeChanged = self->capsChanged;
  // Cleared once recorded, so only the first record after a caps change has typeChanged set.
  self->capsChanged = FALSE;
  return r;
}

GstFlowReturn Render(GstBaseSink* sink, GstBuffer* buffer) {
  DumpSink* self = Cast(sink);
  // Serialises rendering and record building.
  std::lock_guard lock(*self->receiveLock);
  // A closed log is skipped silently, but a failing write posts an element error and stops the
  // flow.
  if (self->dump && dump_log::IsOpen() && dump_log::Write(RecordOf(self, buffer)) != S_OK) {
    GST_ELEMENT_ERROR(self, RESOURCE, WRITE, ("The dump log cannot be written."), (nullptr));
    return GST_FLOW_ERROR;
  }
  // Without an exchange the buffer is accepted and dropped.
  if (!self->exchange) return GST_FLOW_OK;
  // The consumer takes its own reference before this call returns.
  const auto handover = self->exchange->Offer(buffer);
  GST_LOG_OBJECT(self, "frame %" GST_TIME_FORMAT " %s", GST_TIME_ARGS(GST_BUFFER_PTS(buffer)),
                 handover == FrameExchange::Handover::kTaken      ? "taken"
                 : handover == FrameExchange::Handover::kTimedOut ? "not taken in time"
                                                                  : "not taken: stopped");
  // Only a stopped exchange makes upstream flush; a frame not taken in time is dropped with
  // GST_FLOW_OK.
  return handover == FrameExchange::Handover::kStopped ? GST_FLOW_FLUSHING : GST_FLOW_OK;
}

gboolean SetCaps(GstBaseSink* sink, GstCaps* caps) {
  GST_DEBUG_OBJECT(sink, "frames arrive as %" GST_PTR_FORMAT, caps);
  // Any caps within the template are accepted.
  Cast(sink)->capsChanged = TRUE;
  return TRUE;
}

void Finalize(GObject* object) {
  DumpSink* self = Cast(object);
  delete self->receiveLock;
  delete self->fileName;
  G_OBJECT_CLASS(dump_sink_parent_class)->finalize(object);
}

void dump_sink_class_init(DumpSinkClass* klass) {
  GST_DEBUG_CATEGORY_INIT(dump_sink_debug, "lumettodump", 0, "Lumetto virtual camera's dump renderer");
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Lumetto Dump Filter", "Sink/Video",
                                        "Hands finished frames to the virtual camera", "Lumetto");
  gst_element_class_add_static_pad_template(element, &kSinkTemplate);
  GstBaseSinkClass* base = GST_BASE_SINK_CLASS(klass);
  base->render = Render;
  base->set_caps = SetCaps;
}

void dump_sink_init(DumpSink* self) {
  self->receiveLock = new std::mutex;
  self->fileName = new std::u16string;
}

}  // namespace

GstElement* DumpSinkNew(FrameExchange* exchange, bool dump) {
  auto* element = GST_ELEMENT(g_object_new(dump_sink_get_type(), "name", "Dump Renderer", nullptr));
  Cast(element)->exchange = exchange;
  // The exchange is not owned and may be null; dump is fixed for the element's lifetime.
  Cast(element)->dump = dump;
  return element;
}

HRESULT DumpSinkSetFileName(GstElement* sink, const char16_t* name) {
  if (!name) return E_POINTER;
  const std::u16string text(name);
  // The length is counted in UTF-16 code units; the name is kept even when the log fails to open.
  if (text.size() > kMaxName) return kNameTooLong;
  *Cast(sink)->fileName = text;
  const HRESULT opened = dump_log::Open(text);
  GST_DEBUG_OBJECT(sink, "dump log %s", opened == S_OK ? "open" : "cannot be opened");
  return opened;
}

std::u16string DumpSinkGetCurFile(GstElement* sink) { return *Cast(sink)->fileName; }
