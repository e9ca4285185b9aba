// The virtual camera's whole chain (a file camera of 640 x 480 or 320 x 240,
// or the white-frame source; the capture graph, the element, a fakesink) beside the mixing filter's own
// work on the same frames at the camera's 320 x 240, both as CPU time per
// frame once the stream is under way, 15 frames a second. The ratio minus one
// is what the graph adds; from 640 x 480 that includes scaling the picture
// down.
#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "camsource/settings_property_set.h"
#include "graphkit/file_cameras.h"
#include "lumetto/setting_table.h"
#include "motionfx/mixing_filter.h"
#include "pipeline_run/pipeline_run.h"
#include "platform/image_codec.h"
#include "platform/key_store.h"
#include "platform/utf.h"
#include "ratio_reporter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 60;
constexpr int kWarmUp = 10;  // frames that open the camera and fill the caches

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// A scene with a moving ball as a file camera, and a picture behind, in a
// settings store of the benchmark's own.
struct Scene {
  fs::path dir;
  std::string clip, backdrop;
  std::vector<std::vector<uint8_t>> frames;  // the clip at 320 x 240, BGR

  // Width 0: no camera at all, so the chain runs on the white-frame source.
  explicit Scene(int width) {
    char tmpl[] = "/tmp/vcam-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) setenv(var, dir.c_str(), 1);
    backdrop = (dir / "backdrop.png").string();
    std::vector<uint8_t> pixels(320 * 240 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 / 4);
    if (!platform::EncodeImageFile(platform::ImageFormat::Png, backdrop, pixels.data(), 320, 240, 320 * 4))
      std::fprintf(stderr, "vcam_bench: the background picture cannot be written\n");
    platform::KeyStore store;
    store.Write(kSettingsKey, SettingOf(kBackgroundImage).name, platform::RegValue::Sz(platform::ToUtf16(backdrop)));
    store.Write(kSettingsKey, SettingOf(kStartDelay).name, platform::RegValue::Dword(0));
    if (width == 0) {
      frames.assign(1, std::vector<uint8_t>(320 * 240 * 3, 0xFF));
      return;
    }
    clip = (dir / "ball.avi").string();
    if (!pipeline_run::WriteClip(clip, kFrames, width, width * 3 / 4, 15, "ball"))
      std::fprintf(stderr, "vcam_bench: the clip cannot be written\n");
    APP_DSHOW::AddFileCamera(clip);
    store.Write(kSettingsKey, SettingOf(kSourceDevice).name, platform::RegValue::Sz(platform::ToUtf16(clip)));
    CollectFrames();
  }
  ~Scene() { fs::remove_all(dir); }

  void CollectFrames() {
    GstElement* pipeline = gst_parse_launch(("filesrc location=" + clip +
                                             " ! avidemux ! videoscale ! video/x-raw,width=320,height=240 ! "
                                             "fakesink name=sink signal-handoffs=true")
                                                .c_str(),
                                            nullptr);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer* b, GstPad*, gpointer self) {
                       GstMapInfo map;
                       gst_buffer_map(b, &map, GST_MAP_READ);
                       static_cast<Scene*>(self)->frames.emplace_back(map.data, map.data + map.size);
                       gst_buffer_unmap(b, &map);
                     }),
                     this);
    gst_object_unref(sink);
    pipeline_run::PlayToEnd(pipeline, 60 * GST_SECOND);
  }
};

// One scene at a time: each has a settings store of its own.
Scene& TheScene(int width) {
  static std::unique_ptr<Scene> scene;
  static int current = 0;
  if (!scene || current != width) {
    scene.reset();
    scene = std::make_unique<Scene>(width);
    current = width;
  }
  return *scene;
}

// The mixing filter on the scene's frames, one after another or, paced, one
// every frame duration as a live camera gives them (with the caches gone
// cold in between, as they are in the chain).
void RunMixingFilter(benchmark::State& state, bool paced) {
  Scene& scene = TheScene(int(state.range(0)));
  if (scene.frames.empty()) return state.SkipWithError("the clip gave no frames");
  MixingFilter filter;
  filter.SetFormat(320, 240, 3, LayerMixer::RowOrder::kTopDown);
  // The settings the camera applies when it starts, from the same store.
  MixerController mixer;
  mixer.Attach(&filter, &filter, &filter);
  SettingsPropertySet settings(PropertyBag::Create(platform::KeyStore(), kSettingsKey), mixer);
  settings.ApplyStoredSettings();
  // Running, as the element is while its pipeline plays: a stopped mixer
  // composes nothing.
  filter.Run();
  std::vector<uint8_t> frame;
  int64_t time = 0;
  for (auto _ : state) {
    double cpu = 0;
    for (int i = 0; i < kFrames + kWarmUp; ++i) {
      if (paced) std::this_thread::sleep_for(std::chrono::microseconds(66667));
      const double start = ThreadCpuSeconds();
      frame = scene.frames[size_t(i) % scene.frames.size()];
      filter.ProcessSample(frame.data(), frame.size(), time += 666666);
      if (i >= kWarmUp) cpu += ThreadCpuSeconds() - start;
    }
    state.SetIterationTime(cpu / kFrames);
  }
  filter.Stop();
}

void MixingFilterAlone(benchmark::State& state) { RunMixingFilter(state, false); }
void MixingFilterPaced(benchmark::State& state) { RunMixingFilter(state, true); }

// The process's CPU time and the clock when the stream is under way.
struct Mark {
  int frames = 0;
  double cpu = 0;
  std::chrono::steady_clock::time_point wall;
};

GstPadProbeReturn OnFrame(GstPad*, GstPadProbeInfo*, gpointer data) {
  auto* mark = static_cast<Mark*>(data);
  if (++mark->frames == kWarmUp) {
    mark->cpu = ProcessCpuSeconds();
    mark->wall = std::chrono::steady_clock::now();
  }
  return GST_PAD_PROBE_OK;
}

void VirtualCameraChain(benchmark::State& state) {
  TheScene(int(state.range(0)));
  for (auto _ : state) {
    GstElement* pipeline = gst_parse_launch(("lumettovcamsrc name=camera stand-alone=true num-buffers=" +
                                             std::to_string(kFrames + kWarmUp) + " ! fakesink sync=false")
                                                .c_str(),
                                            nullptr);
    Mark mark;
    GstElement* camera = gst_bin_get_by_name(GST_BIN(pipeline), "camera");
    GstPad* pad = gst_element_get_static_pad(camera, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnFrame, &mark, nullptr);
    gst_object_unref(pad);
    gst_object_unref(camera);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 60 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const double cpu = ProcessCpuSeconds() - mark.cpu;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - mark.wall).count();
    const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok) return state.SkipWithError("the chain did not reach the end of its stream");
    state.SetIterationTime(cpu / kFrames);
    state.counters["fps"] = kFrames / seconds;
  }
}

// The argument is the file camera's width; 0 runs on the white-frame source.
BENCHMARK(MixingFilterAlone)
    ->Arg(640)
    ->Arg(320)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(MixingFilterPaced)
    ->Arg(640)
    ->Arg(320)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(VirtualCameraChain)
    ->Arg(640)
    ->Arg(320)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  for (const char* dir : {VCAM_PLUGIN_DIR, MIX_PLUGIN_DIR}) gst_registry_scan_path(gst_registry_get(), dir);
  benchmark::Initialize(&argc, argv);
  // The chain against the filter paced as in the chain; the paced filter
  // against the filter at full speed shows what live pacing alone costs.
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"VirtualCameraChain", "MixingFilterPaced"},
                                                                   {"MixingFilterPaced", "MixingFilterAlone"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
