// The "lumettomix" GStreamer element ("Move detect & Mix"): the mixing filter
// as a video filter on BGR and BGRx frames, processing every buffer in place.
// Every field of the three parameter records is a property of the element,
// named, ranged and described by the settings table; other code reaches the
// filter's three parameter interfaces through the MixInterfaces the element
// keeps under kMixInterfacesDataKey.
//
//   ... ! videoconvert ! lumettomix background-image=/path/room.png ! videoconvert ! ...
//
// This file is the element's plumbing: caps, properties, format and buffers.
// Every decision about the picture lives in MixingFilter.
#include <gst/gst.h>
#include <gst/video/gstvideofilter.h>
#include <gst/video/video.h>

#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "lumetto/mix_interfaces.h"
#include "lumetto/setting_table.h"
#include "motionfx/mixing_filter.h"
#include "platform/utf.h"

GST_DEBUG_CATEGORY_STATIC(lumetto_mix_debug);
#define GST_CAT_DEFAULT lumetto_mix_debug

namespace {

struct Private {
  MixingFilter filter;
  MixInterfaces interfaces{&filter, &filter, &filter};
  // Held around each property's read-modify-write of its record, so two
  // threads setting fields of one record never undo each other's change.
  std::mutex settingsLock;
  // Held while a frame is processed and when the element goes, so its end is
  // ordered after the last frame's work whichever thread drops the last
  // reference.
  std::mutex frameLock;
  std::vector<uint8_t> packed;  // frames whose rows are padded are processed packed
};

struct GstLumettoMix {
  GstVideoFilter parent;
  Private* p;
  gboolean bottomUp;
};

struct GstLumettoMixClass {
  GstVideoFilterClass parent;
};

// Property ids: a table entry's index + 1, then the row order.
constexpr guint kBottomUpProperty = kSettingTable.size() + 1;

GstStaticPadTemplate kSinkTemplate = GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                                                             GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ BGR, BGRx }")));
GstStaticPadTemplate kSourceTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ BGR, BGRx }")));

#define GST_LUMETTO_MIX(obj) (reinterpret_cast<GstLumettoMix*>(obj))

// One copy of each record; a property reads and writes the one it lives in, whole.
struct Records {
  CorrectionParams correction;
  DetectorParams detector;
  MixParams mix;

  const void* Of(SettingRecord record) const {
    return record == SettingRecord::kCorrection ? static_cast<const void*>(&correction)
           : record == SettingRecord::kDetector ? static_cast<const void*>(&detector)
                                                : static_cast<const void*>(&mix);
  }
  void* Of(SettingRecord record) { return const_cast<void*>(std::as_const(*this).Of(record)); }
  void Read(MixInterfaces& filter, SettingRecord record) {
    if (record == SettingRecord::kCorrection) filter.correction->GetCorrectionParams(&correction);
    if (record == SettingRecord::kDetector) filter.detector->GetDetectorParams(&detector);
    if (record == SettingRecord::kMix) filter.mix->GetMixParams(&mix);
  }
  void Write(MixInterfaces& filter, SettingRecord record) {
    if (record == SettingRecord::kCorrection) filter.correction->SetCorrectionParams(&correction);
    if (record == SettingRecord::kDetector) filter.detector->SetDetectorParams(&detector);
    if (record == SettingRecord::kMix) filter.mix->SetMixParams(&mix);
  }
};

// The table entry behind a property id, or null after a warning for an unknown id.
const SettingDescription* PropertyEntry(GObject* object, guint id, GParamSpec* spec) {
  // Ids are a table index plus one, so id 0, an id past the table, or an entry without a property
  // name all land on the warning and yield null.
  if (id >= 1 && id <= kSettingTable.size() && kSettingTable[id - 1].property) return &kSettingTable[id - 1];
  G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  return nullptr;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  GstLumettoMix* self = GST_LUMETTO_MIX(object);
  // The bottom-up flag lives on the element, not in any record, and is only read by SetInfo, so a
  // change takes effect at the next caps negotiation.
  if (id == kBottomUpProperty) {
    GST_OBJECT_LOCK(self);
    self->bottomUp = g_value_get_boolean(value);
    GST_OBJECT_UNLOCK(self);
    return;
  }
  const SettingDescription* found = PropertyEntry(object, id, spec);
  if (!found) return;
  const SettingDescription& s = *found;
  std::u16string path;
  // The path is converted and checked before any lock is taken; a rejected path leaves the record
  // exactly as it was.
  if (s.field == FieldKind::kPath) {
    const char* text = g_value_get_string(value);
    path = platform::ToUtf16(text ? text : "");
    // The field holds kPathLength char16_t units including the terminator, so at most kPathLength
    // - 1 units are accepted and the copy below always fits with its zero.
    if (path.size() >= MixParams::kPathLength) {
      GST_WARNING_OBJECT(self, "%s: path too long", s.property);
      return;
    }
  }
  {
    // The whole record is read, one field is changed and the whole record is written back, all
    // under settingsLock, so a concurrent set of another field in the same record cannot be lost.
    std::lock_guard lock(self->p->settingsLock);
    Records records;
    records.Read(self->p->interfaces, s.record);
    void* record = records.Of(s.record);
    switch (s.field) {
      case FieldKind::kFlag: WriteField(record, s, g_value_get_boolean(value) ? 1 : 0); break;
      case FieldKind::kInt32: WriteField(record, s, g_value_get_int(value)); break;
      // The param spec's range bounds this value, so the uint that reaches WriteField is already
      // within the accepted range.
      case FieldKind::kUInt8: WriteField(record, s, g_value_get_uint(value)); break;
      case FieldKind::kDouble: WriteField(record, s, g_value_get_double(value)); break;
      case FieldKind::kPath: std::memcpy(FieldIn(record, s), path.c_str(), (path.size() + 1) * sizeof(char16_t)); break;
      case FieldKind::kNoField: break;
    }
    records.Write(self->p->interfaces, s.record);
  }
  // g_strdup_value_contents allocates, so the text is only built when the category would actually
  // print a debug message.
  if (GST_LEVEL_DEBUG <= gst_debug_category_get_threshold(GST_CAT_DEFAULT)) {
    gchar* text = g_strdup_value_contents(value);
    GST_DEBUG_OBJECT(self, "%s = %s", s.property, text);
    g_free(text);
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  GstLumettoMix* self = GST_LUMETTO_MIX(object);
  if (id == kBottomUpProperty) {
    GST_OBJECT_LOCK(self);
    g_value_set_boolean(value, self->bottomUp);
    GST_OBJECT_UNLOCK(self);
    return;
  }
  const SettingDescription* found = PropertyEntry(object, id, spec);
  if (!found) return;
  const SettingDescription& s = *found;
  // Each get re-reads the whole record from the filter, so it reports what the filter holds,
  // including changes made through the interfaces directly.
  Records records;
  records.Read(self->p->interfaces, s.record);
  const void* record = records.Of(s.record);
  switch (s.field) {
    case FieldKind::kFlag: g_value_set_boolean(value, ReadField(record, s) != 0); break;
    case FieldKind::kInt32: g_value_set_int(value, gint(ReadField(record, s))); break;
    case FieldKind::kUInt8: g_value_set_uint(value, guint(ReadField(record, s))); break;
    case FieldKind::kDouble: g_value_set_double(value, ReadField(record, s)); break;
    case FieldKind::kPath: {
      char16_t path[MixParams::kPathLength];
      // The field is copied into a local buffer and its last unit forced to 0, so ToUtf8 stops
      // inside the buffer even if the stored field carries no terminator.
      std::memcpy(path, FieldIn(record, s), sizeof path);
      path[MixParams::kPathLength - 1] = 0;
      g_value_set_string(value, platform::ToUtf8(path).c_str());
      break;
    }
    case FieldKind::kNoField: break;
  }
}

// The property of one table entry: its range is what the filter accepts, in
// the record's units; its default is the record's own.
GParamSpec* PropertySpec(const SettingDescription& s) {
  // A default-constructed Records gives each record's own member defaults; it is built once, on
  // the first call from class_init.
  static const Records kDefaults;
  const void* defaults = kDefaults.Of(s.record);
  // The spec's bounds are the table's accepted range passed through Scaled with the entry's scale,
  // so GObject rejects out-of-range values before SetProperty runs.
  const SettingRange range = s.accepted.Scaled(s.scale);
  const auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
  // Path fields have no numeric value to read, so their initial value is taken as 0 and the string
  // spec below defaults to "".
  const double initial = s.field == FieldKind::kPath ? 0 : ReadField(defaults, s);
  switch (s.field) {
    case FieldKind::kFlag: return g_param_spec_boolean(s.property, s.property, s.blurb, initial != 0, flags);
    case FieldKind::kInt32:
      return g_param_spec_int(s.property, s.property, s.blurb, gint(range.minimum), gint(range.maximum), gint(initial),
                              flags);
    case FieldKind::kUInt8:
      return g_param_spec_uint(s.property, s.property, s.blurb, guint(range.minimum), guint(range.maximum),
                               guint(initial), flags);
    case FieldKind::kDouble:
      return g_param_spec_double(s.property, s.property, s.blurb, range.minimum, range.maximum, initial, flags);
    case FieldKind::kPath: return g_param_spec_string(s.property, s.property, s.blurb, "", flags);
    case FieldKind::kNoField: break;
  }
  return nullptr;
}

gboolean SetInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* in, GstCaps*, GstVideoInfo*) {
  GstLumettoMix* self = GST_LUMETTO_MIX(filter);
  GST_OBJECT_LOCK(self);
  // The flag is copied under the object lock and then used unlocked, so a concurrent set of
  // bottom-up cannot change it halfway through this call.
  const bool bottomUp = self->bottomUp;
  GST_OBJECT_UNLOCK(self);
  GST_INFO_OBJECT(self, "format %s %dx%d, %d bytes a pixel, %s row first", GST_VIDEO_INFO_NAME(in),
                  GST_VIDEO_INFO_WIDTH(in), GST_VIDEO_INFO_HEIGHT(in), GST_VIDEO_INFO_COMP_PSTRIDE(in, 0),
                  bottomUp ? "bottom" : "top");
  // Only the first component's pixel stride is passed: 3 for BGR, 4 for BGRx.
  self->p->filter.SetFormat(GST_VIDEO_INFO_WIDTH(in), GST_VIDEO_INFO_HEIGHT(in), GST_VIDEO_INFO_COMP_PSTRIDE(in, 0),
                            bottomUp ? LayerMixer::RowOrder::kBottomUp : LayerMixer::RowOrder::kTopDown);
  return TRUE;
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* frame) {
  GstLumettoMix* self = GST_LUMETTO_MIX(filter);
  const int width = GST_VIDEO_FRAME_WIDTH(frame), height = GST_VIDEO_FRAME_HEIGHT(frame);
  const int bpp = GST_VIDEO_FRAME_COMP_PSTRIDE(frame, 0);
  // The plane stride can exceed width x bytes per pixel; a BGR frame 641 pixels wide has 1923
  // bytes of pixels but a row stride of 1924.
  const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
  auto* data = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
  const size_t row = size_t(width) * bpp;

  // The sample's start, in 100-ns units of running time; none without a time stamp.
  std::optional<int64_t> start;
  const GstClockTime pts = GST_BUFFER_PTS(frame->buffer);
  if (GST_CLOCK_TIME_IS_VALID(pts)) {
    // The time stamp is mapped through the segment to running time, so seeks and segment starts do
    // not shift the start delay; a buffer outside the segment gives an invalid time and no start.
    const GstClockTime running =
        gst_segment_to_running_time(&GST_BASE_TRANSFORM(filter)->segment, GST_FORMAT_TIME, pts);
    // Nanoseconds become 100-ns units: a running time of 40 ms, 40,000,000 ns, gives 400,000.
    if (GST_CLOCK_TIME_IS_VALID(running)) start = int64_t(running / 100);
  }

  // The lock is held through the copies as well as the processing, which also makes the shared
  // packed buffer single-user.
  std::lock_guard working(self->p->frameLock);
  MixingFilter& mixing = self->p->filter;
  // MixingFilter expects rows without padding, so a buffer whose stride equals the row is
  // processed where it lies.
  if (size_t(stride) == row) {
    mixing.ProcessSample(data, row * height, start);
    return GST_FLOW_OK;
  }
  std::vector<uint8_t>& packed = self->p->packed;
  // The vector is kept between frames, so it only reallocates when the frame grows.
  packed.resize(row * height);
  // Each row is copied without its padding, the packed frame is processed, then the rows are
  // copied back to their padded positions in the buffer.
  for (int y = 0; y < height; ++y) std::memcpy(&packed[row * y], data + size_t(stride) * y, row);
  mixing.ProcessSample(packed.data(), packed.size(), start);
  for (int y = 0; y < height; ++y) std::memcpy(data + size_t(stride) * y, &packed[row * y], row);
  return GST_FLOW_OK;
}

}  // namespace

// The macro defines gst_lumetto_mix_get_type and gst_lumetto_mix_parent_class, which Finalize and
// ChangeState use to chain up.
G_DEFINE_TYPE(GstLumettoMix, gst_lumetto_mix, GST_TYPE_VIDEO_FILTER)

static void Finalize(GObject* object) {
  Private* p = GST_LUMETTO_MIX(object)->p;
  // Taking and releasing frameLock waits for any frame still in TransformFrame on another thread
  // before Private is deleted.
  p->frameLock.lock();
  p->frameLock.unlock();
  delete p;
  G_OBJECT_CLASS(gst_lumetto_mix_parent_class)->finalize(object);
}

// The movies play while the pipeline plays.
static GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  MixingFilter& filter = GST_LUMETTO_MIX(element)->p->filter;
  if (transition == GST_STATE_CHANGE_PAUSED_TO_PLAYING) {
    GST_DEBUG_OBJECT(element, "starting the movies");
    // Movies start before chaining up, so they are already running when the element reports
    // PLAYING.
    filter.Run();
  }
  const GstStateChangeReturn result =
      GST_ELEMENT_CLASS(gst_lumetto_mix_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_PLAYING_TO_PAUSED) {
    GST_DEBUG_OBJECT(element, "stopping the movies");
    // Movies are stopped only after the parent has left PLAYING.
    filter.Stop();
  }
  return result;
}

static void gst_lumetto_mix_init(GstLumettoMix* self) {
  // Private is owned by the element and deleted in Finalize; the interfaces pointer published
  // below stays valid exactly as long.
  self->p = new Private();
  self->bottomUp = FALSE;
  g_object_set_data(G_OBJECT(self), kMixInterfacesDataKey, &self->p->interfaces);
}

static void gst_lumetto_mix_class_init(GstLumettoMixClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = SetProperty;
  object->get_property = GetProperty;
  object->finalize = Finalize;

  // Ids are i + 1 to match PropertyEntry; entries without a property name are skipped and leave
  // their id unused.
  for (guint i = 0; i < kSettingTable.size(); ++i)
    if (kSettingTable[i].property) g_object_class_install_property(object, i + 1, PropertySpec(kSettingTable[i]));
  // Unlike the table's properties, bottom-up is not flagged mutable in PLAYING, since it is only
  // read when the format is set.
  g_object_class_install_property(object, kBottomUpProperty,
                                  g_param_spec_boolean("bottom-up", "bottom-up", "Frames are stored bottom row first",
                                                       FALSE, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));

  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Move detect & Mix", "Filter/Effect/Video",
                                        "Replaces the still scene behind a moving person with pictures and movies",
                                        "Lumetto");
  gst_element_class_add_static_pad_template(element, &kSinkTemplate);
  gst_element_class_add_static_pad_template(element, &kSourceTemplate);

  element->change_state = ChangeState;
  GstVideoFilterClass* video = GST_VIDEO_FILTER_CLASS(klass);
  video->set_info = SetInfo;
  // Only an in-place transform is given, so the base class hands over one writable buffer and no
  // separate output buffer is allocated.
  video->transform_frame_ip = TransformFrame;
}

static gboolean PluginInit(GstPlugin* plugin) {
  GST_DEBUG_CATEGORY_INIT(lumetto_mix_debug, "lumettomix", 0, "Lumetto motion detection and mixing filter");
  // With rank none the element is never auto-plugged and is only created by name.
  return gst_element_register(plugin, "lumettomix", GST_RANK_NONE, gst_lumetto_mix_get_type());
}

// GST_PLUGIN_DEFINE expands to a use of PACKAGE, so it must be defined before the macro.
#define PACKAGE "lumetto"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, lumettomix, "Lumetto motion detection and mixing filter",
                  PluginInit, LUMETTO_VERSION, "Proprietary", "Lumetto", "Lumetto")
