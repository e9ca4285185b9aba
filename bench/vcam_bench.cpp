// The virtual camera's whole chain (a 640 x 480 file camera, the capture
// graph, the element, a fakesink) beside the mixing filter's own work on the
// same frames at the camera's 320 x 240, both as CPU time per frame. The
// ratio minus one is what the graph adds.
#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "graphkit/file_cameras.h"
#include "lumetto/settings_ids.h"
#include "motionfx/mixing_filter.h"
#include "platform/image_codec.h"
#include "platform/key_store.h"
#include "platform/utf.h"
#include "ratio_reporter.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 60;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

void RunToEnd(const std::string& launch) {
  GstElement* pipeline = gst_parse_launch(launch.c_str(), nullptr);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 60 * GST_SECOND,
                                             GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (m) gst_message_unref(m);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

// A scene with a moving ball as a file camera, and a picture behind, in a
// settings store of the benchmark's own.
struct Scene {
  fs::path dir;
  std::string clip, backdrop;
  std::vector<std::vector<uint8_t>> frames;  // the clip at 320 x 240, BGR

  Scene() {
    char tmpl[] = "/tmp/vcam-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) setenv(var, dir.c_str(), 1);
    clip = (dir / "ball.avi").string();
    RunToEnd("videotestsrc pattern=ball num-buffers=" + std::to_string(kFrames) +
             " ! video/x-raw,format=BGR,width=640,height=480,framerate=15/1 ! avimux ! filesink location=" + clip);
    backdrop = (dir / "backdrop.png").string();
    std::vector<uint8_t> pixels(320 * 240 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 / 4);
    if (!platform::EncodeImageFile(platform::ImageFormat::Png, backdrop, pixels.data(), 320, 240, 320 * 4))
      std::fprintf(stderr, "vcam_bench: the background picture cannot be written\n");

    APP_DSHOW::AddFileCamera(clip);
    platform::KeyStore store;
    store.Write(kSettingsKey, "SourceDevice", platform::RegValue::Sz(platform::ToUtf16(clip)));
    store.Write(kSettingsKey, "BackgroundImage", platform::RegValue::Sz(platform::ToUtf16(backdrop)));
    store.Write(kSettingsKey, "StartDelay", platform::RegValue::Dword(0));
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
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 60 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (m) gst_message_unref(m);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void MixingFilterAlone(benchmark::State& state) {
  Scene& scene = TheScene();
  if (scene.frames.empty()) return state.SkipWithError("the clip gave no frames");
  MixingFilter filter;
  filter.SetFormat(320, 240, 3, LayerMixer::RowOrder::kTopDown);
  CorrectionParams correction;
  filter.GetCorrectionParams(&correction);
  correction.startDelay = 0;
  filter.SetCorrectionParams(&correction);
  MixParams mix;
  filter.GetMixParams(&mix);
  const std::u16string backdrop = platform::ToUtf16(scene.backdrop);
  std::copy(backdrop.begin(), backdrop.end(), mix.backgroundImage);
  mix.internalEdgeWidth = 4;
  filter.SetMixParams(&mix);
  std::vector<uint8_t> frame;
  int64_t time = 0;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
      frame = scene.frames[size_t(i) % scene.frames.size()];
      filter.ProcessSample(frame.data(), frame.size(), time += 666666);
    }
    state.SetIterationTime((ThreadCpuSeconds() - start) / kFrames);
  }
}

void VirtualCameraChain(benchmark::State& state) {
  TheScene();
  for (auto _ : state) {
    GstElement* pipeline = gst_parse_launch(("lumettovcamsrc stand-alone=true num-buffers=" + std::to_string(kFrames) +
                                             " ! fakesink sync=false")
                                                .c_str(),
                                            nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The first frames open the camera; the count starts with the stream.
    const double start = ProcessCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 60 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const double cpu = ProcessCpuSeconds() - start;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    const bool ok = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
    if (m) gst_message_unref(m);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok) return state.SkipWithError("the chain did not reach the end of its stream");
    state.SetIterationTime(cpu / kFrames);
    state.counters["fps"] = kFrames / seconds;
  }
}

BENCHMARK(MixingFilterAlone)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(VirtualCameraChain)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  gst_init(&argc, &argv);
  for (const char* dir : {VCAM_PLUGIN_DIR, MIX_PLUGIN_DIR}) gst_registry_scan_path(gst_registry_get(), dir);
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"VirtualCameraChain", "MixingFilterAlone"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
