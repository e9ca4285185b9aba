// The element's plumbing: caps, properties, format and buffers. Every
// decision about the picture lives in MixingFilter.
#include "lumettomix.h"

#include <gst/gst.h>
#include <gst/video/gstvideofilter.h>
#include <gst/video/video.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/utf.h"

namespace {

struct GstLumettoMix {
  GstVideoFilter parent;
  MixingFilter* filter;
  gboolean bottomUp;
  std::vector<uint8_t>* packed;  // frames whose rows are padded are processed packed
};

struct GstLumettoMixClass {
  GstVideoFilterClass parent;
};

// One property per record field, read and written through the filter's
// interfaces so a change takes effect with the next frame.
enum class Record { kCorrection, kDetector, kMix };
enum class Kind { kFlag, kInt32, kUInt8, kDouble, kPath };
struct PropertySpec {
  const char* name;
  const char* blurb;
  Record record;
  Kind kind;
  size_t offset;
  double minimum, maximum;
};

const CorrectionParams kCorrectionDefaults;
const DetectorParams kDetectorDefaults;

constexpr PropertySpec kProperties[] = {
    {"bypass", "Output = input, movies stopped", Record::kCorrection, Kind::kFlag, offsetof(CorrectionParams, bypass), 0, 1},
    {"start-delay", "Seconds from the start during which frames pass unprocessed", Record::kCorrection, Kind::kDouble, offsetof(CorrectionParams, startDelay), 0, 1e6},
    {"correct", "Apply colour correction", Record::kCorrection, Kind::kFlag, offsetof(CorrectionParams, correct), 0, 1},
    {"pixel-diff", "Largest channel difference the corrector counts", Record::kCorrection, Kind::kUInt8, offsetof(CorrectionParams, pixelDifference), 0, 255},
    {"corr-diff", "Stability threshold of the corrector", Record::kCorrection, Kind::kDouble, offsetof(CorrectionParams, correctionDifference), 0, 1e6},
    {"ranges", "Brightness ranges of the corrector", Record::kCorrection, Kind::kInt32, offsetof(CorrectionParams, numberOfRanges), 1, 8},
    {"leave-out", "Correct against the learned background, leaving out what moves", Record::kCorrection, Kind::kFlag, offsetof(CorrectionParams, leaveOutMovement), 0, 1},
    {"show-correction", "Output the colour-corrected frame without mixing", Record::kCorrection, Kind::kFlag, offsetof(CorrectionParams, showCorrection), 0, 1},
    {"show-background", "Output the learned background without mixing", Record::kCorrection, Kind::kFlag, offsetof(CorrectionParams, showBackground), 0, 1},
    {"grey", "Detect on a luminance image", Record::kDetector, Kind::kFlag, offsetof(DetectorParams, greyProcessing), 0, 1},
    {"median", "Median-filter the frames before detection", Record::kDetector, Kind::kFlag, offsetof(DetectorParams, medianFiltering), 0, 1},
    {"admix", "Percent weight of a new frame in background updates", Record::kDetector, Kind::kInt32, offsetof(DetectorParams, newFrameAdmix), 0, 100},
    {"threshold", "Smallest channel difference that counts as motion", Record::kDetector, Kind::kUInt8, offsetof(DetectorParams, pixelDiffThreshold), 0, 255},
    {"forget", "Seconds a pixel may keep moving before it is taken into the background", Record::kDetector, Kind::kDouble, offsetof(DetectorParams, forgetTime), 0, 1e6},
    {"min-area", "Percent of the frame below which moving objects are dropped", Record::kDetector, Kind::kDouble, offsetof(DetectorParams, minObjectArea), 0, 100},
    {"lock", "Never relearn the background on a scene change", Record::kDetector, Kind::kFlag, offsetof(DetectorParams, lockBackground), 0, 1},
    {"track-center", "Movie cursors follow the person's centre", Record::kMix, Kind::kFlag, offsetof(MixParams, trackObjectCentre), 0, 1},
    {"track-cursor", "Move the movies' cursors at all", Record::kMix, Kind::kFlag, offsetof(MixParams, trackCursor), 0, 1},
    {"internal-edge", "Soft edge inside the silhouette, pixels", Record::kMix, Kind::kUInt8, offsetof(MixParams, internalEdgeWidth), 0, 50},
    {"external-edge", "Soft edge outside the silhouette, pixels", Record::kMix, Kind::kUInt8, offsetof(MixParams, externalEdgeWidth), 0, 50},
    {"background-image", "Picture behind the person", Record::kMix, Kind::kPath, offsetof(MixParams, backgroundImage), 0, 0},
    {"background-movie", "Movie behind the person", Record::kMix, Kind::kPath, offsetof(MixParams, backgroundMovie), 0, 0},
    {"foreground-image", "Picture over everything", Record::kMix, Kind::kPath, offsetof(MixParams, foregroundImage), 0, 0},
    {"foreground-movie", "Movie over everything", Record::kMix, Kind::kPath, offsetof(MixParams, foregroundMovie), 0, 0},
    {"skin-image", "Picture seen through the person's silhouette", Record::kMix, Kind::kPath, offsetof(MixParams, skinImage), 0, 0},
    {"skin-movie", "Movie seen through the person's silhouette", Record::kMix, Kind::kPath, offsetof(MixParams, skinMovie), 0, 0},
};
constexpr guint kBottomUpProperty = G_N_ELEMENTS(kProperties) + 1;

GstStaticPadTemplate kSinkTemplate =
    GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ BGR, BGRx }")));
GstStaticPadTemplate kSourceTemplate =
    GST_STATIC_PAD_TEMPLATE("src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE("{ BGR, BGRx }")));

#define GST_LUMETTO_MIX(obj) (reinterpret_cast<GstLumettoMix*>(obj))

// The record a property lives in, as bytes, read whole from the filter.
struct RecordCopy {
  CorrectionParams correction;
  DetectorParams detector;
  MixParams mix;
  uint8_t* Field(const PropertySpec& p) {
    uint8_t* base = p.record == Record::kCorrection ? reinterpret_cast<uint8_t*>(&correction)
                    : p.record == Record::kDetector ? reinterpret_cast<uint8_t*>(&detector)
                                                    : reinterpret_cast<uint8_t*>(&mix);
    return base + p.offset;
  }
};

void ReadRecord(MixingFilter* filter, Record record, RecordCopy& copy) {
  if (record == Record::kCorrection) filter->GetCorrectionParams(&copy.correction);
  if (record == Record::kDetector) filter->GetDetectorParams(&copy.detector);
  if (record == Record::kMix) filter->GetMixParams(&copy.mix);
}

void WriteRecord(MixingFilter* filter, Record record, RecordCopy& copy) {
  if (record == Record::kCorrection) filter->SetCorrectionParams(&copy.correction);
  if (record == Record::kDetector) filter->SetDetectorParams(&copy.detector);
  if (record == Record::kMix) filter->SetMixParams(&copy.mix);
}

// The record property with this id, or null after a warning for an unknown id.
const PropertySpec* RecordProperty(GObject* object, guint id, GParamSpec* spec) {
  if (id >= 1 && id <= G_N_ELEMENTS(kProperties)) return &kProperties[id - 1];
  G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  return nullptr;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  GstLumettoMix* self = GST_LUMETTO_MIX(object);
  if (id == kBottomUpProperty) {
    GST_OBJECT_LOCK(self);
    self->bottomUp = g_value_get_boolean(value);
    GST_OBJECT_UNLOCK(self);
    return;
  }
  const PropertySpec* found = RecordProperty(object, id, spec);
  if (!found) return;
  const PropertySpec& p = *found;
  RecordCopy copy;
  ReadRecord(self->filter, p.record, copy);
  uint8_t* field = copy.Field(p);
  switch (p.kind) {
    case Kind::kFlag: {
      const int32_t v = g_value_get_boolean(value) ? 1 : 0;
      std::memcpy(field, &v, sizeof v);
      break;
    }
    case Kind::kInt32: {
      const int32_t v = g_value_get_int(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    case Kind::kUInt8:
      *field = uint8_t(g_value_get_uint(value));
      break;
    case Kind::kDouble: {
      const double v = g_value_get_double(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    case Kind::kPath: {
      const char* text = g_value_get_string(value);
      const std::u16string path = platform::ToUtf16(text ? text : "");
      if (path.size() >= MixParams::kPathLength) {
        GST_WARNING_OBJECT(self, "%s: path too long", p.name);
        return;
      }
      std::memcpy(field, path.c_str(), (path.size() + 1) * sizeof(char16_t));
      break;
    }
  }
  WriteRecord(self->filter, p.record, copy);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  GstLumettoMix* self = GST_LUMETTO_MIX(object);
  if (id == kBottomUpProperty) {
    GST_OBJECT_LOCK(self);
    g_value_set_boolean(value, self->bottomUp);
    GST_OBJECT_UNLOCK(self);
    return;
  }
  const PropertySpec* found = RecordProperty(object, id, spec);
  if (!found) return;
  const PropertySpec& p = *found;
  RecordCopy copy;
  ReadRecord(self->filter, p.record, copy);
  const uint8_t* field = copy.Field(p);
  int32_t i;
  double d;
  switch (p.kind) {
    case Kind::kFlag:
      std::memcpy(&i, field, sizeof i);
      g_value_set_boolean(value, i != 0);
      break;
    case Kind::kInt32:
      std::memcpy(&i, field, sizeof i);
      g_value_set_int(value, i);
      break;
    case Kind::kUInt8:
      g_value_set_uint(value, *field);
      break;
    case Kind::kDouble:
      std::memcpy(&d, field, sizeof d);
      g_value_set_double(value, d);
      break;
    case Kind::kPath: {
      char16_t path[MixParams::kPathLength];
      std::memcpy(path, field, sizeof path);
      path[MixParams::kPathLength - 1] = 0;
      g_value_set_string(value, platform::ToUtf8(path).c_str());
      break;
    }
  }
}

gboolean SetInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* in, GstCaps*, GstVideoInfo*) {
  GstLumettoMix* self = GST_LUMETTO_MIX(filter);
  GST_OBJECT_LOCK(self);
  const auto order = self->bottomUp ? LayerMixer::RowOrder::kBottomUp : LayerMixer::RowOrder::kTopDown;
  GST_OBJECT_UNLOCK(self);
  self->filter->SetFormat(GST_VIDEO_INFO_WIDTH(in), GST_VIDEO_INFO_HEIGHT(in), GST_VIDEO_INFO_COMP_PSTRIDE(in, 0), order);
  return TRUE;
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* frame) {
  GstLumettoMix* self = GST_LUMETTO_MIX(filter);
  const int width = GST_VIDEO_FRAME_WIDTH(frame), height = GST_VIDEO_FRAME_HEIGHT(frame);
  const int bpp = GST_VIDEO_FRAME_COMP_PSTRIDE(frame, 0);
  const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0);
  auto* data = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0));
  const size_t row = size_t(width) * bpp;

  // The sample's start, in 100-ns units of running time; none without a time stamp.
  std::optional<int64_t> start;
  const GstClockTime pts = GST_BUFFER_PTS(frame->buffer);
  if (GST_CLOCK_TIME_IS_VALID(pts)) {
    const GstClockTime running =
        gst_segment_to_running_time(&GST_BASE_TRANSFORM(filter)->segment, GST_FORMAT_TIME, pts);
    if (GST_CLOCK_TIME_IS_VALID(running)) start = int64_t(running / 100);
  }

  if (size_t(stride) == row) {
    self->filter->ProcessSample(data, row * height, start);
    return GST_FLOW_OK;
  }
  std::vector<uint8_t>& packed = *self->packed;
  packed.resize(row * height);
  for (int y = 0; y < height; ++y) std::memcpy(&packed[row * y], data + size_t(stride) * y, row);
  self->filter->ProcessSample(packed.data(), packed.size(), start);
  for (int y = 0; y < height; ++y) std::memcpy(data + size_t(stride) * y, &packed[row * y], row);
  return GST_FLOW_OK;
}

}  // namespace

G_DEFINE_TYPE(GstLumettoMix, gst_lumetto_mix, GST_TYPE_VIDEO_FILTER)

static void Finalize(GObject* object) {
  GstLumettoMix* self = GST_LUMETTO_MIX(object);
  delete self->filter;
  delete self->packed;
  G_OBJECT_CLASS(gst_lumetto_mix_parent_class)->finalize(object);
}

// The movies play while the pipeline plays.
static GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  MixingFilter* filter = GST_LUMETTO_MIX(element)->filter;
  if (transition == GST_STATE_CHANGE_PAUSED_TO_PLAYING) filter->Run();
  const GstStateChangeReturn result = GST_ELEMENT_CLASS(gst_lumetto_mix_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_PLAYING_TO_PAUSED) filter->Stop();
  return result;
}

static void gst_lumetto_mix_init(GstLumettoMix* self) {
  self->filter = new MixingFilter();
  self->packed = new std::vector<uint8_t>();
  self->bottomUp = FALSE;
  g_object_set_data(G_OBJECT(self), kLumettoMixFilterKey, self->filter);
}

static void gst_lumetto_mix_class_init(GstLumettoMixClass* klass) {
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = SetProperty;
  object->get_property = GetProperty;
  object->finalize = Finalize;

  const MixParams mixDefaults;
  for (guint i = 0; i < G_N_ELEMENTS(kProperties); ++i) {
    const PropertySpec& p = kProperties[i];
    RecordCopy defaults{kCorrectionDefaults, kDetectorDefaults, mixDefaults};
    const uint8_t* field = defaults.Field(p);
    const auto flags = GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
    GParamSpec* spec = nullptr;
    int32_t i32;
    double d;
    switch (p.kind) {
      case Kind::kFlag:
        std::memcpy(&i32, field, sizeof i32);
        spec = g_param_spec_boolean(p.name, p.name, p.blurb, i32 != 0, flags);
        break;
      case Kind::kInt32:
        std::memcpy(&i32, field, sizeof i32);
        spec = g_param_spec_int(p.name, p.name, p.blurb, int(p.minimum), int(p.maximum), i32, flags);
        break;
      case Kind::kUInt8:
        spec = g_param_spec_uint(p.name, p.name, p.blurb, guint(p.minimum), guint(p.maximum), *field, flags);
        break;
      case Kind::kDouble:
        std::memcpy(&d, field, sizeof d);
        spec = g_param_spec_double(p.name, p.name, p.blurb, p.minimum, p.maximum, d, flags);
        break;
      case Kind::kPath:
        spec = g_param_spec_string(p.name, p.name, p.blurb, "", flags);
        break;
    }
    g_object_class_install_property(object, i + 1, spec);
  }
  g_object_class_install_property(
      object, kBottomUpProperty,
      g_param_spec_boolean("bottom-up", "bottom-up", "Frames are stored bottom row first", FALSE,
                           GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));

  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Move detect & Mix", "Filter/Effect/Video",
                                        "Replaces the still scene behind a moving person with pictures and movies",
                                        "Lumetto");
  gst_element_class_add_static_pad_template(element, &kSinkTemplate);
  gst_element_class_add_static_pad_template(element, &kSourceTemplate);

  element->change_state = ChangeState;
  GstVideoFilterClass* video = GST_VIDEO_FILTER_CLASS(klass);
  video->set_info = SetInfo;
  video->transform_frame_ip = TransformFrame;
}

static gboolean PluginInit(GstPlugin* plugin) {
  return gst_element_register(plugin, "lumettomix", GST_RANK_NONE, gst_lumetto_mix_get_type());
}

#define PACKAGE "lumetto"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, lumettomix, "Lumetto motion detection and mixing filter",
                  PluginInit, "0.1", "Proprietary", "Lumetto", "Lumetto")
