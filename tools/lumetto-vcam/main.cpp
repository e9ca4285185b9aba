// lumetto-vcam: hosts the virtual camera for applications that do not use
// GStreamer. It opens lumettovcamsrc and sends its picture to a v4l2loopback
// device (or a video file, or a window) until stopped, showing the frames per
// second it delivers. Ctrl-C ends the stream cleanly and releases the camera.
//
// Into a loopback device the real camera is open only while somebody reads
// the device; until then a placeholder (the white-frame source with the skin)
// keeps the device fed, so it never disappears from the applications' lists.
#include <glib-unix.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "camera_demand.h"
#include "device_readers.h"
#include "loopback.h"
#include "platform/image_codec.h"
#include "platform/link_offer.h"

namespace {

constexpr const char* kUsage =
    "usage: lumetto-vcam [--device /dev/videoN | --output FILE.avi | --window] [--frames N]\n"
    "                    [--format INDEX] [--standalone] [--always-on] [--snapshot FILE.png]\n"
    "Sends the Lumetto virtual camera's picture to a v4l2loopback device (the Lumetto one, else\n"
    "the first one found, when none is named), to a video file or to a window. A loopback\n"
    "device gets a placeholder picture until an application reads it, and the real camera\n"
    "while one does; --always-on keeps the camera open throughout. --frames stops after N frames,\n"
    "--format picks the output format by its position in the camera's list, --standalone\n"
    "streams without launching the Lumetto application (which, started later, joins the\n"
    "stream instead of opening the camera itself), --snapshot keeps the last frame as a PNG.\n";

struct Options {
  std::string device, output, snapshot;
  bool window = false, standAlone = false, alwaysOn = false;
  int frames = -1, format = -1;
};

bool ParseCount(const char* text, int& out, int minimum) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end || v < minimum || v > 1000000000) return false;
  out = int(v);
  return true;
}

// Returns an empty string when the arguments are good, else what is wrong.
std::string Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--device" && hasValue) o.device = argv[++i];
    else if (a == "--output" && hasValue) o.output = argv[++i];
    else if (a == "--snapshot" && hasValue) o.snapshot = argv[++i];
    else if (a == "--window") o.window = true;
    else if (a == "--standalone") o.standAlone = true;
    else if (a == "--always-on") o.alwaysOn = true;
    else if (a == "--frames" && hasValue) {
      if (!ParseCount(argv[++i], o.frames, 1)) return "--frames takes a count";
    } else if (a == "--format" && hasValue) {
      if (!ParseCount(argv[++i], o.format, 0)) return "--format takes a position";
    } else return "unknown or incomplete option " + a;
  }
  if (int(!o.device.empty()) + int(!o.output.empty()) + int(o.window) > 1)
    return "choose one of --device, --output and --window";
  return "";
}

// The part of the pipeline after the camera, for each kind of output.
GstElement* OutputBranch(const Options& o, std::string& error) {
  std::string description;
  if (!o.output.empty()) {
    gchar* quoted = g_strescape(o.output.c_str(), nullptr);
    description = std::string("videoconvert ! jpegenc ! avimux ! filesink location=\"") + quoted + "\"";
    g_free(quoted);
  } else if (o.window) {
    description = "videoconvert ! autovideosink";
  } else {
    // Browsers and conferencing clients take YUYV from a loopback device.
    description = "videoconvert ! video/x-raw,format=YUY2 ! v4l2sink device=\"" + o.device + "\"";
  }
  GError* failure = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description.c_str(), TRUE, &failure);
  if (!bin) {
    error = failure ? failure->message : "the output cannot be made";
    if (failure) g_error_free(failure);
  }
  return bin;
}

// The camera opened while somebody reads the loopback device or, for a
// feeder serving its link, the desktop application shows its picture.
struct OnDemand {
  GstElement* camera = nullptr;
  std::unique_ptr<DeviceReaders> readers;
  CameraDemand demand{std::chrono::milliseconds(250), std::chrono::milliseconds(500)};
  guint watch = 0, timer = 0, viewerPoll = 0;
};

gboolean Reconsider(gpointer data);

// Switches when the demand says so, and looks again when it may change.
void Apply(OnDemand& d) {
  const auto now = CameraDemand::Clock::now();
  if (const bool wanted = d.demand.Wanted(now); wanted != d.demand.Open()) {
    if (wanted)
      std::fprintf(stderr, "lumetto-vcam: %d reading%s: opening the camera\n", d.demand.Readers(),
                   d.demand.Viewer() ? " and the application watching" : "");
    else std::fputs("lumetto-vcam: nobody reading: closing the camera\n", stderr);
    g_object_set(d.camera, "placeholder", gboolean(!wanted), nullptr);
    d.demand.SetOpen(wanted);
  }
  if (d.timer) g_source_remove(d.timer);
  d.timer = 0;
  if (const auto next = d.demand.NextChange()) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*next - now).count();
    d.timer = g_timeout_add(guint(std::max<long long>(wait, 0) + 1), Reconsider, &d);
  }
}

gboolean Reconsider(gpointer data) {
  auto& d = *static_cast<OnDemand*>(data);
  d.timer = 0;
  Apply(d);
  return G_SOURCE_REMOVE;
}

// The application's viewer lock has no event to wait on; a look twice a
// second keeps the switch within a second.
gboolean PollViewer(gpointer data) {
  auto& d = *static_cast<OnDemand*>(data);
  if (const bool viewer = platform::LinkHasViewer(); viewer != d.demand.Viewer()) {
    d.demand.SetViewer(viewer, CameraDemand::Clock::now());
    Apply(d);
  }
  return G_SOURCE_CONTINUE;
}

gboolean OnReadersChanged(gint, GIOCondition, gpointer data) {
  auto& d = *static_cast<OnDemand*>(data);
  d.demand.SetReaders(d.readers->Drain(), CameraDemand::Clock::now());
  Apply(d);
  if (!d.readers->Gone()) return G_SOURCE_CONTINUE;
  d.watch = 0;
  return G_SOURCE_REMOVE;
}

struct Run {
  GMainLoop* loop = nullptr;
  GstElement* pipeline = nullptr;
  uint64_t frames = 0, framesAtLastReport = 0;
  std::chrono::steady_clock::time_point lastReport = std::chrono::steady_clock::now();
  GstSample* last = nullptr;  // for the snapshot
  bool keepLast = false;
  int status = 0;
};

GstPadProbeReturn OnFrame(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
  auto* run = static_cast<Run*>(data);
  ++run->frames;
  if (run->keepLast) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (run->last) gst_sample_unref(run->last);
    run->last = gst_sample_new(GST_PAD_PROBE_INFO_BUFFER(info), caps, nullptr, nullptr);
    if (caps) gst_caps_unref(caps);
  }
  return GST_PAD_PROBE_OK;
}

gboolean ReportRate(gpointer data) {
  auto* run = static_cast<Run*>(data);
  const auto now = std::chrono::steady_clock::now();
  const double seconds = std::chrono::duration<double>(now - run->lastReport).count();
  std::fprintf(stderr, "\r%llu frames, %.1f fps   ", static_cast<unsigned long long>(run->frames),
               double(run->frames - run->framesAtLastReport) / seconds);
  run->framesAtLastReport = run->frames;
  run->lastReport = now;
  return G_SOURCE_CONTINUE;
}

gboolean OnInterrupt(gpointer data) {
  // End of stream lets the file be finished and the camera closed properly.
  gst_element_send_event(static_cast<Run*>(data)->pipeline, gst_event_new_eos());
  return G_SOURCE_CONTINUE;
}

void PrintError(GstMessage* message) {
  GError* error = nullptr;
  gchar* detail = nullptr;
  gst_message_parse_error(message, &error, &detail);
  std::fprintf(stderr, "\nlumetto-vcam: %s\n", error->message);
  if (detail) std::fprintf(stderr, "  (%s)\n", detail);
  g_error_free(error);
  g_free(detail);
}

gboolean OnBus(GstBus*, GstMessage* message, gpointer data) {
  auto* run = static_cast<Run*>(data);
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    PrintError(message);
    run->status = 1;
    g_main_loop_quit(run->loop);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    g_main_loop_quit(run->loop);
  }
  return G_SOURCE_CONTINUE;
}

// The last frame as a PNG, opaque.
bool WriteSnapshot(GstSample* sample, const std::string& path) {
  GstVideoInfo info;
  if (!sample || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) return false;
  GstMapInfo map;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
  const int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
  const int bpp = GST_VIDEO_INFO_COMP_PSTRIDE(&info, 0);
  const size_t stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
  std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = map.data + size_t(y) * stride + size_t(x) * size_t(bpp);
      uint8_t* q = &bgra[(size_t(y) * size_t(width) + size_t(x)) * 4];
      q[0] = p[0], q[1] = p[1], q[2] = p[2], q[3] = 255;
    }
  gst_buffer_unmap(buffer, &map);
  std::string error;
  if (platform::EncodeImageFile(platform::ImageFormat::Png, path, bgra.data(), width, height, size_t(width) * 4,
                                &error))
    return true;
  std::fprintf(stderr, "lumetto-vcam: cannot write %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  Options o;
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (const std::string problem = Parse(argc, argv, o); !problem.empty()) {
    std::fprintf(stderr, "lumetto-vcam: %s\n%s", problem.c_str(), kUsage);
    return 2;
  }
  if (o.output.empty() && !o.window) {
    if (o.device.empty()) {
      const auto found = FindLoopbackDevice();
      if (!found) {
        std::fputs(kLoopbackHelp, stderr);
        return 1;
      }
      o.device = *found;
    } else if (!IsLoopbackDevice(o.device)) {
      std::fprintf(stderr, "lumetto-vcam: %s is not a v4l2loopback device.\n%s", o.device.c_str(), kLoopbackHelp);
      return 1;
    }
  }

  GstElement* camera = gst_element_factory_make("lumettovcamsrc", "camera");
  if (!camera) {
    std::fputs(
        "lumetto-vcam: the virtual camera plugin (lumettovcamsrc) is not installed; point\n"
        "GST_PLUGIN_PATH at the folders holding libgstlumettovcam.so and libgstlumettomix.so.\n",
        stderr);
    return 1;
  }
  // On its own, the feeder still serves the link: the application, started
  // later, previews this picture and changes these settings.
  g_object_set(camera, "stand-alone", gboolean(o.standAlone), "serve-link", gboolean(o.standAlone), nullptr);
  if (o.format >= 0) g_object_set(camera, "format-index", o.format, nullptr);
  if (o.frames > 0) g_object_set(camera, "num-buffers", o.frames, nullptr);
  std::string error;
  GstElement* output = OutputBranch(o, error);
  if (!output) {
    gst_object_unref(gst_object_ref_sink(camera));
    std::fprintf(stderr, "lumetto-vcam: %s\n", error.c_str());
    return 1;
  }

  Run run;
  run.keepLast = !o.snapshot.empty();
  run.loop = g_main_loop_new(nullptr, FALSE);
  run.pipeline = gst_pipeline_new("lumetto-vcam");
  gst_bin_add_many(GST_BIN(run.pipeline), camera, output, nullptr);
  gst_element_link(camera, output);
  GstPad* pad = gst_element_get_static_pad(camera, "src");
  gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnFrame, &run, nullptr);
  gst_object_unref(pad);
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(run.pipeline));
  gst_bus_add_watch(bus, OnBus, &run);
  gst_object_unref(bus);
  const guint interrupt = g_unix_signal_add(SIGINT, OnInterrupt, &run);
  const guint terminate = g_unix_signal_add(SIGTERM, OnInterrupt, &run);

  // Into a loopback device, the camera waits for a reader.
  OnDemand onDemand;
  const bool demandDriven = !o.device.empty() && !o.alwaysOn;
  if (demandDriven) {
    onDemand.camera = camera;
    g_object_set(camera, "placeholder", TRUE, nullptr);
  }
  // A journal gets the switches, not a rate line every second.
  const guint rate = isatty(STDERR_FILENO) ? g_timeout_add_seconds(1, ReportRate, &run) : 0;

  std::fprintf(stderr, "lumetto-vcam: sending to %s%s (Ctrl-C stops)\n",
               !o.output.empty() ? o.output.c_str()
               : o.window        ? "a window"
                                 : o.device.c_str(),
               demandDriven ? ", the camera opened while an application reads it" : "");
  if (gst_element_set_state(run.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    // The element that failed (an output file that cannot be made, say) has
    // posted why; the main loop that would show it does not run.
    GstBus* failed = gst_pipeline_get_bus(GST_PIPELINE(run.pipeline));
    if (GstMessage* message = gst_bus_pop_filtered(failed, GST_MESSAGE_ERROR)) {
      PrintError(message);
      gst_message_unref(message);
    }
    gst_object_unref(failed);
    run.status = 1;
  }
  if (!run.status && demandDriven) {
    // The output holds the device from here on: only others' opens are seen.
    onDemand.readers = std::make_unique<DeviceReaders>(o.device);
    if (!onDemand.readers->Error().empty()) {
      std::fprintf(stderr, "lumetto-vcam: %s; the camera stays open\n", onDemand.readers->Error().c_str());
      g_object_set(camera, "placeholder", FALSE, nullptr);
    } else {
      onDemand.watch = g_unix_fd_add(onDemand.readers->Descriptor(), G_IO_IN, OnReadersChanged, &onDemand);
      if (o.standAlone) onDemand.viewerPoll = g_timeout_add(500, PollViewer, &onDemand);
    }
  }
  if (!run.status) g_main_loop_run(run.loop);
  gst_element_set_state(run.pipeline, GST_STATE_NULL);
  ReportRate(&run);
  std::fputc('\n', stderr);

  if (run.keepLast && !run.status && !WriteSnapshot(run.last, o.snapshot)) run.status = 1;
  if (run.last) gst_sample_unref(run.last);
  if (rate) g_source_remove(rate);
  if (onDemand.watch) g_source_remove(onDemand.watch);
  if (onDemand.timer) g_source_remove(onDemand.timer);
  if (onDemand.viewerPoll) g_source_remove(onDemand.viewerPoll);
  g_source_remove(interrupt);
  g_source_remove(terminate);
  gst_object_unref(run.pipeline);
  g_main_loop_unref(run.loop);
  return run.status;
}
