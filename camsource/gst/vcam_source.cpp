#include "vcam_source.h"

#include <gst/base/gstpushsrc.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "camera_clock.h"
#include "camsource/application_link.h"
#include "camsource/frame_exchange.h"
#include "camsource/settings_property_set.h"
#include "capture_graph.h"
#include "lumetto/settings_ids.h"
#include "platform/report.h"
#include "setuphooks/registry_updater.h"
#include "setuphooks/skype_config_updater.h"
#include "video_caps.h"

GST_DEBUG_CATEGORY_STATIC(vcam_source_debug);
#define GST_CAT_DEFAULT vcam_source_debug

namespace {

using namespace std::chrono_literals;

// Everything the camera's output holds; the GObject owns one. Properties,
// state changes and the streaming thread meet here: what more than one of
// them writes or reads is under stateLock or atomic.
struct Output {
  Output();

  FrameExchange exchange;
  CaptureGraph graph;
  std::unique_ptr<SettingsPropertySet> settings;
  std::unique_ptr<ApplicationLink> link;  // made when the camera opens, before streaming
  GstClock* clock = CameraClockNew();

  std::mutex stateLock;
  std::mutex switchLock;  // one change between placeholder and camera at a time
  FormatList formats;
  VideoFormat current;
  std::string application;  // the desktop program; empty: the installed one
  bool standAlone = false;
  bool serveLink = false;
  int formatIndex = -1;

  std::atomic<bool> started{false};
  std::atomic<bool> graphStarted{false};
  std::atomic<bool> discontinuity{true};
  std::atomic<bool> launchedOnLoss{false};

  VideoFormat Current() {
    std::lock_guard lock(stateLock);
    return current;
  }
  bool StandAlone() {
    std::lock_guard lock(stateLock);
    return standAlone;
  }
  bool ServeLink() {
    std::lock_guard lock(stateLock);
    return serveLink;
  }
};

Output::Output()
    : graph(exchange, [this] {
        const int started = link ? link->Start() : 0;
        GST_DEBUG("application link %s", !started               ? "does not start"
                                         : link->IsStandAlone() ? "stand-alone: nothing to start"
                                                                : "started");
        return started;
      }) {
  SettingsPropertySet::Hooks hooks;
  hooks.currentFormat = [this] {
    const VideoFormat f = Current();
    return OutputFormat{f.bits, f.width, f.height};
  };
  hooks.changeSourceDevice = [this] { return graph.ChangeSourceDevice(Current()); };
  // Also before the camera opens (a preview graph sets it right after
  // building): the link made on opening then starts stand-alone.
  hooks.setStandAlone = [this] {
    {
      std::lock_guard lock(stateLock);
      standAlone = true;
    }
    if (link) link->SetStandAlone();
  };
  settings = std::make_unique<SettingsPropertySet>(PropertyBag::Create(platform::KeyStore(), kSettingsKey),
                                                   graph.Mixer(), std::move(hooks));
  graph.SetSettings(settings.get());
  current = BuiltInFormat(kInitialFormatPosition);
}

struct VcamSource {
  GstPushSrc parent;
  Output* output;
};

struct VcamSourceClass {
  GstPushSrcClass parent;
};

G_DEFINE_TYPE(VcamSource, vcam_source, GST_TYPE_PUSH_SRC)

enum { kPropStandAlone = 1, kPropFormatIndex, kPropApplication, kPropPlaceholder, kPropServeLink };

VcamSource* Cast(gpointer p) { return reinterpret_cast<VcamSource*>(p); }

GstClockTime Nanoseconds(int64_t hundredNs) { return GstClockTime(hundredNs) * 100; }

// What opening the camera does first: the settings key, a default camera, the
// frame rate of the chat client; then the camera is chosen and the graph built.
bool Open(VcamSource* self) {
  Output& out = *self->output;
  RegistryUpdater updater;
  if (!updater.IsValid() || !out.settings->Bag()) {
    GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ_WRITE, ("The settings store cannot be opened."), (nullptr));
    return false;
  }
  updater.SetDefaultSourceDevice();
  SkypeConfigUpdater(0).Run();
  std::vector<std::string> command;
  {
    std::lock_guard lock(out.stateLock);
    if (!out.application.empty()) command.push_back(out.application);
  }
  GST_DEBUG_OBJECT(self, "application link to %s", command.empty() ? "the installed application" : command[0].c_str());
  out.link = std::make_unique<ApplicationLink>(*out.settings, std::move(command));
  if (out.ServeLink()) out.link->SetServed();
  out.launchedOnLoss = false;

  const int bound = out.graph.BindSourceDevice();
  const int decompression = bound && out.settings->ApplyStored(kApplyDecompression);
  std::lock_guard lock(out.stateLock);
  out.formats.SetGraphFormats(out.graph.OutputFormats());
  VideoFormat initial;
  if (out.formats.GetMediaType(kInitialFormatPosition, &initial) == S_OK) out.current = initial;
  if (out.formatIndex >= 0 && out.formats.GetMediaType(out.formatIndex, &initial) == S_OK &&
      out.formats.CheckMediaType(initial) == S_OK)
    out.current = initial;
  out.started = bound && decompression;
  GST_INFO_OBJECT(self, "opened: %zu formats offered, %dx%d %d bits at %d/1 current", out.formats.Offered().size(),
                  out.current.width, out.current.height, out.current.bits, out.current.fps);
  if (!out.started) {
    const auto& errors = out.graph.Errors();
    const std::string reason = errors.HasError() ? errors.GetLastError().GetDescription() : "no reason given";
    GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ, ("The capture graph cannot be built."), ("%s", reason.c_str()));
  }
  return out.started;
}

// The streaming start: the capture graph runs on, across stops of the
// pipeline; a graph that will not start on the camera falls back to the
// white-frame source.
gboolean Start(GstBaseSrc* src) {
  Output& out = *Cast(src)->output;
  out.discontinuity = true;
  if (out.StandAlone()) {
    GST_DEBUG_OBJECT(src, "stand-alone: no application link");
    uint32_t on = 1;
    out.settings->Set(PROPSETID_LumettoSettings, kStandAloneMode, nullptr, 0, &on, 4);
  }
  if (out.graph.ResetPending()) {
    GST_DEBUG_OBJECT(src, "the capture graph awaits its reset; waiting for its frames");
    out.exchange.Reset();
    return TRUE;
  }
  if (out.graphStarted && out.graph.GetState() == APP_DSHOW::kGraphRunning) {
    GST_DEBUG_OBJECT(src, "the capture graph runs on");
    return TRUE;
  }
  if (!out.graph.Start(out.Current())) {
    const std::string reason = out.graph.Errors().GetLastError().GetDescription();
    GST_WARNING_OBJECT(src, "the capture graph does not start on the camera (%s): the white-frame source stands in",
                       reason.c_str());
    // A camera another program holds opens only here; the user is told, as
    // when it cannot be bound at all.
    if (!out.graph.UsesWhiteSource())
      platform::Report("Could not start the source device.\n" + reason, "Lumetto VCam Filter");
    out.graph.MarkForReset();
    out.graph.Reset();
    if (!out.graph.BuildOnWhiteSource(false) || !out.graph.Start(out.Current())) {
      GST_ELEMENT_ERROR(src, RESOURCE, READ, ("The capture graph cannot be started."),
                        ("%s", out.graph.Errors().GetLastError().GetDescription().c_str()));
      return FALSE;
    }
  }
  out.graphStarted = true;
  return TRUE;
}

gboolean Unlock(GstBaseSrc* src) {
  GST_DEBUG_OBJECT(src, "unlocking the wait for a frame");
  Cast(src)->output->exchange.Interrupt();
  return TRUE;
}

gboolean UnlockStop(GstBaseSrc* src) {
  Cast(src)->output->exchange.Resume();
  return TRUE;
}

void Acquire(void* sample) { gst_buffer_ref(static_cast<GstBuffer*>(sample)); }

// The stream time of the pipeline's clock, or 0 without one.
GstClockTime StreamTime(GstElement* element) {
  GstClock* clock = gst_element_get_clock(element);
  if (!clock) return 0;
  const GstClockTime now = gst_clock_get_time(clock);
  gst_object_unref(clock);
  const GstClockTime base = gst_element_get_base_time(element);
  return now > base ? now - base : 0;
}

// A lost camera sends nothing more: the stream ends here, and the desktop
// application comes up (once) to let the user choose another.
GstFlowReturn LostCamera(VcamSource* self) {
  Output& out = *self->output;
  if (!out.launchedOnLoss.exchange(true)) {
    GST_INFO_OBJECT(self, "the camera is lost: ending the stream and launching the application");
    out.link->Launch();
  }
  return GST_FLOW_EOS;
}

GstFlowReturn Create(GstPushSrc* src, GstBuffer** result) {
  VcamSource* self = Cast(src);
  Output& out = *self->output;
  GstBuffer* sample = nullptr;
  while (!(sample = static_cast<GstBuffer*>(out.exchange.NextSample(20000ms, Acquire)))) {
    // Woken for a flush or an end of stream asked from outside.
    if (out.exchange.Interrupted() || GST_PAD_IS_FLUSHING(GST_BASE_SRC_PAD(src))) {
      GST_DEBUG_OBJECT(self, "flushing");
      return GST_FLOW_FLUSHING;
    }
    if (out.graph.DeviceLost()) return LostCamera(self);
    if (out.exchange.Stopped()) {
      GST_DEBUG_OBJECT(self, "the capture graph is being rebuilt: waiting until it runs again");
      out.exchange.WaitWhileStopped();
    } else {
      GST_DEBUG_OBJECT(self, "no frame within 20 s: waiting on");
    }
  }
  if (out.graph.DeviceLost()) {
    gst_buffer_unref(sample);
    return LostCamera(self);
  }
  // A sample taken just before the graph stopped for a rebuild (a camera
  // change) is a frame in order like any other: it goes out, and the next
  // wait sees the rebuild. Only a camera that never opened ends the stream.
  if (!out.started) {
    GST_DEBUG_OBJECT(self, "the camera never opened: end of stream");
    gst_buffer_unref(sample);
    return GST_FLOW_EOS;
  }

  const VideoFormat format = out.Current();
  GstBuffer* buffer;
  if (out.graph.Mixer().Transmit()) {
    // Writable metadata only: the picture stays the mixing filter's memory.
    buffer = gst_buffer_make_writable(sample);
  } else {
    const gsize size = gst_buffer_get_size(sample);
    gst_buffer_unref(sample);
    buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    gst_buffer_memset(buffer, 0, 0, size);
  }
  const GstClockTime t = StreamTime(GST_ELEMENT(self));
  GST_BUFFER_PTS(buffer) = t;
  GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
  GST_BUFFER_DURATION(buffer) = Nanoseconds(format.frameDuration);
  GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
  if (out.discontinuity.exchange(false)) GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
  else GST_BUFFER_FLAG_UNSET(buffer, GST_BUFFER_FLAG_DISCONT);
  // The application's previewer gets a copy; a frame it cannot take in time
  // does not hold the stream up.
  GstMapInfo map;
  if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    if (out.link->SendFrame(map.data, uint32_t(map.size)))
      GST_LOG_OBJECT(self, "frame %" GST_TIME_FORMAT " sent to the application", GST_TIME_ARGS(t));
    else GST_DEBUG_OBJECT(self, "frame %" GST_TIME_FORMAT " not taken by the application in time", GST_TIME_ARGS(t));
    gst_buffer_unmap(buffer, &map);
  }
  // The frame counts as it leaves: the clock stands at its end, the time a
  // live source's frame is there.
  CameraClockAdvance(out.clock, GST_BUFFER_DURATION(buffer));
  *result = buffer;
  return GST_FLOW_OK;
}

// A live source's latency: each frame is there one frame duration after its
// time stamp. Downstream may hold frames as long as it likes.
gboolean Query(GstBaseSrc* src, GstQuery* query) {
  if (GST_QUERY_TYPE(query) != GST_QUERY_LATENCY)
    return GST_BASE_SRC_CLASS(vcam_source_parent_class)->query(src, query);
  const GstClockTime frame = Nanoseconds(Cast(src)->output->Current().frameDuration);
  gst_query_set_latency(query, TRUE, frame, GST_CLOCK_TIME_NONE);
  GST_DEBUG_OBJECT(src, "latency %" GST_TIME_FORMAT, GST_TIME_ARGS(frame));
  return TRUE;
}

GstCaps* GetCaps(GstBaseSrc* src, GstCaps* filter) {
  Output& out = *Cast(src)->output;
  GstCaps* caps;
  {
    std::lock_guard lock(out.stateLock);
    caps = CapsOf(out.formats.Offered());
  }
  if (!filter) return caps;
  GstCaps* narrowed = gst_caps_intersect_full(filter, caps, GST_CAPS_INTERSECT_FIRST);
  gst_caps_unref(caps);
  return narrowed;
}

// The current format when the peer allows it, else the first one the camera
// takes.
GstCaps* Fixate(GstBaseSrc* src, GstCaps* caps) {
  Output& out = *Cast(src)->output;
  std::lock_guard lock(out.stateLock);
  std::vector<VideoFormat> candidates{out.current};
  candidates.insert(candidates.end(), out.formats.Offered().begin(), out.formats.Offered().end());
  for (const VideoFormat& f : candidates) {
    if (out.formats.CheckMediaType(f) != S_OK) continue;
    GstCaps* one = CapsOf(f);
    if (gst_caps_can_intersect(caps, one)) {
      gst_caps_unref(caps);
      return one;
    }
    gst_caps_unref(one);
  }
  return GST_BASE_SRC_CLASS(vcam_source_parent_class)->fixate(src, caps);
}

gboolean SetCaps(GstBaseSrc* src, GstCaps* caps) {
  Output& out = *Cast(src)->output;
  const auto format = FormatOf(caps);
  std::lock_guard lock(out.stateLock);
  if (!format || out.formats.CheckMediaType(*format) != S_OK) {
    GST_WARNING_OBJECT(src, "not a format the camera takes: %" GST_PTR_FORMAT, caps);
    return FALSE;
  }
  GST_INFO_OBJECT(src, "delivering %" GST_PTR_FORMAT, caps);
  if (*format != out.current) out.graph.SetFormat(*format);
  out.current = *format;
  return TRUE;
}

GstClock* ProvideClock(GstElement* element) { return GST_CLOCK(gst_object_ref(Cast(element)->output->clock)); }

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  VcamSource* self = Cast(element);
  Output& out = *self->output;
  if (transition == GST_STATE_CHANGE_NULL_TO_READY && out.graph.GetState() == APP_DSHOW::kGraphEmpty && !Open(self))
    return GST_STATE_CHANGE_FAILURE;
  // Pausing from the stopped state restarts the clock.
  if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) CameraClockReset(out.clock);
  const GstStateChangeReturn result = GST_ELEMENT_CLASS(vcam_source_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_READY_TO_NULL) {
    GST_DEBUG_OBJECT(element, "closing: the camera is released and the application link ends");
    out.graph.Reset();
    if (out.link) out.link->Stop();
    out.graphStarted = false;
    out.started = false;
  }
  return result;
}

// A streaming camera changes source at once, its output waiting for the
// rebuilt graph's first frame; one not streaming yet does when it opens.
void SetPlaceholder(VcamSource* self, bool on) {
  Output& out = *self->output;
  std::lock_guard switching(out.switchLock);
  if (out.graph.Placeholder() == on) return;
  out.graph.SetPlaceholder(on);
  if (!out.graphStarted || out.graph.GetState() != APP_DSHOW::kGraphRunning) return;
  GST_INFO_OBJECT(self, on ? "closing the camera: the placeholder stands in" : "opening the camera");
  // A camera busy when a reader comes is no reason to forget the user's choice.
  if (!out.graph.ChangeSourceDevice(out.Current(), true))
    GST_WARNING_OBJECT(self, "the capture graph does not run again: %s",
                       out.graph.Errors().GetLastError().GetDescription().c_str());
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* spec) {
  if (id == kPropPlaceholder) return SetPlaceholder(Cast(object), g_value_get_boolean(value));
  Output& out = *Cast(object)->output;
  std::lock_guard lock(out.stateLock);
  switch (id) {
    case kPropStandAlone: out.standAlone = g_value_get_boolean(value); break;
    case kPropServeLink: out.serveLink = g_value_get_boolean(value); break;
    case kPropFormatIndex: {
      const int index = g_value_get_int(value);
      VideoFormat f;
      if (index < 0 || out.formats.GetMediaType(index, &f) != S_OK || out.formats.CheckMediaType(f) != S_OK) {
        g_warning("lumettovcamsrc: format %d is not one the camera takes", index);
        break;
      }
      GST_DEBUG_OBJECT(object, "format %d chosen: %dx%d %d bits at %d/1", index, f.width, f.height, f.bits, f.fps);
      out.formatIndex = index;
      out.current = f;
      gst_pad_mark_reconfigure(GST_BASE_SRC_PAD(object));
      break;
    }
    case kPropApplication: {
      const gchar* path = g_value_get_string(value);
      out.application = path ? path : "";
      break;
    }
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* spec) {
  Output& out = *Cast(object)->output;
  std::lock_guard lock(out.stateLock);
  switch (id) {
    case kPropStandAlone: g_value_set_boolean(value, out.standAlone); break;
    case kPropServeLink: g_value_set_boolean(value, out.serveLink); break;
    case kPropFormatIndex: g_value_set_int(value, out.formatIndex); break;
    case kPropApplication: g_value_set_string(value, out.application.c_str()); break;
    case kPropPlaceholder: g_value_set_boolean(value, out.graph.Placeholder()); break;
    default: G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, spec);
  }
}

void Finalize(GObject* object) {
  Output* out = Cast(object)->output;
  // The link answers the settings and is started by the graph: it goes first.
  out->link.reset();
  gst_object_unref(out->clock);
  delete out;
  G_OBJECT_CLASS(vcam_source_parent_class)->finalize(object);
}

void vcam_source_class_init(VcamSourceClass* klass) {
  GST_DEBUG_CATEGORY_INIT(vcam_source_debug, "lumettovcamsrc", 0, "Lumetto virtual camera");
  GObjectClass* object = G_OBJECT_CLASS(klass);
  object->set_property = SetProperty;
  object->get_property = GetProperty;
  object->finalize = Finalize;
  g_object_class_install_property(
      object, kPropStandAlone,
      g_param_spec_boolean("stand-alone", "Stand-alone",
                           "Stream without starting the Lumetto application or talking to it", FALSE,
                           GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object, kPropServeLink,
      g_param_spec_boolean("serve-link", "Serve the link",
                           "Launch no application, but keep the link open for one started later (also "
                           "stand-alone), offering it beside the application's shell socket",
                           FALSE, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY)));
  g_object_class_install_property(
      object, kPropFormatIndex,
      g_param_spec_int("format-index", "Format index",
                       "Position of the output format in the offered list (-1: the initial one)", -1,
                       kBuiltInFormatCount - 1, -1, GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS)));
  g_object_class_install_property(
      object, kPropApplication,
      g_param_spec_string("application", "Application",
                          "The Lumetto desktop program to start (empty: the one installed beside the camera)", "",
                          GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_READY)));

  g_object_class_install_property(
      object, kPropPlaceholder,
      g_param_spec_boolean("placeholder", "Placeholder",
                           "Keep the camera closed and send the white-frame source with the skin instead", FALSE,
                           GParamFlags(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING)));

  GstElementClass* element = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(element, "Lumetto Virtual Cam", "Source/Video",
                                        "The camera's picture with its background replaced and skins mixed in",
                                        "Lumetto");
  GstCaps* caps = CapsOf(FormatList().Offered());
  gst_element_class_add_pad_template(element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, caps));
  gst_caps_unref(caps);
  element->change_state = ChangeState;
  element->provide_clock = ProvideClock;

  GstBaseSrcClass* base = GST_BASE_SRC_CLASS(klass);
  base->get_caps = GetCaps;
  base->fixate = Fixate;
  base->set_caps = SetCaps;
  base->query = Query;
  base->start = Start;
  base->unlock = Unlock;
  base->unlock_stop = UnlockStop;
  GST_PUSH_SRC_CLASS(klass)->create = Create;
}

void vcam_source_init(VcamSource* self) {
  self->output = new Output;
  gst_base_src_set_live(GST_BASE_SRC(self), TRUE);
  gst_base_src_set_format(GST_BASE_SRC(self), GST_FORMAT_TIME);
  GST_OBJECT_FLAG_SET(self, GST_ELEMENT_FLAG_PROVIDE_CLOCK);
  g_object_set_data(G_OBJECT(self), kPropertySetDataKey, static_cast<IKsPropertySet*>(self->output->settings.get()));
}

}  // namespace

GType VcamSourceType() { return vcam_source_get_type(); }
