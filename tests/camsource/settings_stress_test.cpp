// Settings changed from two threads while frames stream through the mixing
// element and through the virtual camera: every frame arrives and no change is
// lost. Run under ThreadSanitizer as well, where it shows races in the paths
// the streaming and the setting threads share.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "lumetto/property_set.h"
#include "lumetto/settings_ids.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 300;

// A pipeline that counts what reaches its fakesink.
struct CountingPipeline {
  GstElement* pipeline = nullptr;
  std::atomic<int> frames{0};

  explicit CountingPipeline(const std::string& launch) {
    pipeline = gst_parse_launch_full(launch.c_str(), nullptr, GST_PARSE_FLAG_FATAL_ERRORS, nullptr);
    if (!pipeline) return;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    g_object_set(sink, "signal-handoffs", TRUE, nullptr);
    g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer count) {
                       ++*static_cast<std::atomic<int>*>(count);
                     }),
                     &frames);
    gst_object_unref(sink);
  }
  ~CountingPipeline() {
    if (!pipeline) return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
  GstElement* Get(const char* name) {
    GstElement* e = gst_bin_get_by_name(GST_BIN(pipeline), name);
    gst_object_unref(e);  // the bin keeps it
    return e;
  }
  // Plays to the end while `setter(thread, round)` runs on two threads until
  // the stream ends; the end message's type. The setters pause a little
  // between rounds so that on two cores the stream is not starved.
  template <typename Setter>
  GstMessageType PlayWhile(Setter setter) {
    std::atomic<bool> streaming{true};
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    auto loop = [&](int thread) {
      for (int round = 0; streaming; ++round) {
        setter(thread, round);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    };
    std::thread a(loop, 0);
    std::thread b(loop, 1);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end =
        gst_bus_timed_pop_filtered(bus, 600 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    streaming = false;
    a.join();
    b.join();
    const GstMessageType type = end ? GST_MESSAGE_TYPE(end) : GST_MESSAGE_UNKNOWN;
    if (end) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return type;
  }
};

class SettingsStress : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    for (const char* dir : {VCAM_PLUGIN_DIR, MIX_PLUGIN_DIR}) gst_registry_scan_path(gst_registry_get(), dir);
  }
  void SetUp() override {
    char tmpl[] = "/tmp/settings-stress-XXXXXX";
    dir_ = mkdtemp(tmpl);
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) setenv(var, dir_.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(SettingsStress, MixingElementKeepsEveryFrameAndEveryChange) {
  CountingPipeline p("videotestsrc num-buffers=" + std::to_string(kFrames) +
                     " is-live=true pattern=ball ! video/x-raw,format=BGRx,width=160,height=120,framerate=30/1"
                     " ! lumettomix name=mix start-delay=0 ! fakesink name=sink");
  ASSERT_NE(p.pipeline, nullptr) << "lumettomix is not installed";
  GstElement* mix = p.Get("mix");
  // Fields of one record from one thread, of another record and of the same
  // record from the other: a read-modify-write that is not atomic loses one.
  int last[2] = {0, 0};
  const GstMessageType end = p.PlayWhile([&](int thread, int round) {
    const int value = round % 200;
    if (thread == 0) {
      g_object_set(mix, "internal-edge", guint(value % 16), "threshold", guint(value), nullptr);
    } else {
      g_object_set(mix, "external-edge", guint(value % 16), "pixel-diff", guint(value), nullptr);
    }
    last[thread] = value;
  });
  EXPECT_EQ(end, GST_MESSAGE_EOS);
  EXPECT_EQ(p.frames, kFrames);
  guint internal = 0, threshold = 0, external = 0, pixelDiff = 0;
  g_object_get(mix, "internal-edge", &internal, "threshold", &threshold, "external-edge", &external, "pixel-diff",
               &pixelDiff, nullptr);
  EXPECT_EQ(internal, guint(last[0] % 16));
  EXPECT_EQ(threshold, guint(last[0]));
  EXPECT_EQ(external, guint(last[1] % 16));
  EXPECT_EQ(pixelDiff, guint(last[1]));
}

TEST_F(SettingsStress, VirtualCameraKeepsEveryFrameAndEveryChange) {
  CountingPipeline p("lumettovcamsrc name=camera stand-alone=true num-buffers=" + std::to_string(kFrames) +
                     " ! fakesink name=sink");
  ASSERT_NE(p.pipeline, nullptr) << "lumettovcamsrc is not installed";
  GstElement* camera = p.Get("camera");
  ASSERT_EQ(gst_element_set_state(p.pipeline, GST_STATE_READY), GST_STATE_CHANGE_SUCCESS);
  auto* settings = static_cast<IKsPropertySet*>(g_object_get_data(G_OBJECT(camera), kPropertySetDataKey));
  ASSERT_NE(settings, nullptr);

  // Each thread changes a detector field and a mixer field; each change is
  // stored and applied to the running filter.
  constexpr uint32_t kIds[2][2] = {{kInternalEdgeWidth, kPixelDifferenceThreshold},
                                   {kExternalEdgeWidth, kNewFrameAdmix}};
  uint32_t last[2] = {0, 0};
  HRESULT failed[2] = {S_OK, S_OK};
  const GstMessageType end = p.PlayWhile([&](int thread, int round) {
    const uint8_t small = uint8_t(round % 16);
    const uint32_t wide = uint32_t(round % 100);
    HRESULT a = settings->Set(PROPSETID_LumettoSettings, kIds[thread][0], nullptr, 0, &small, 1);
    HRESULT b = thread == 0 ? settings->Set(PROPSETID_LumettoSettings, kIds[thread][1], nullptr, 0, &small, 1)
                            : settings->Set(PROPSETID_LumettoSettings, kIds[thread][1], nullptr, 0, &wide, 4);
    if (a != S_OK) failed[thread] = a;
    if (b != S_OK) failed[thread] = b;
    last[thread] = uint32_t(round);
  });
  EXPECT_EQ(end, GST_MESSAGE_EOS);
  EXPECT_EQ(p.frames, kFrames);
  EXPECT_EQ(failed[0], S_OK);
  EXPECT_EQ(failed[1], S_OK);

  uint8_t internal = 0, threshold = 0, external = 0;
  uint32_t admix = 0;
  settings->Get(PROPSETID_LumettoSettings, kInternalEdgeWidth, nullptr, 0, &internal, 1, nullptr);
  settings->Get(PROPSETID_LumettoSettings, kPixelDifferenceThreshold, nullptr, 0, &threshold, 1, nullptr);
  settings->Get(PROPSETID_LumettoSettings, kExternalEdgeWidth, nullptr, 0, &external, 1, nullptr);
  settings->Get(PROPSETID_LumettoSettings, kNewFrameAdmix, nullptr, 0, &admix, 4, nullptr);
  EXPECT_EQ(internal, last[0] % 16);
  EXPECT_EQ(threshold, last[0] % 16);
  EXPECT_EQ(external, last[1] % 16);
  EXPECT_EQ(admix, last[1] % 100);
}

}  // namespace
