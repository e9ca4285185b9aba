// The capture graph with real elements: what it links, and how it notices a
// camera that went away.
#include "capture_graph.h"

#include <gst/gst.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>

#include "lumetto/settings_ids.h"
#include "white_source.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each test gets a state folder under its own temporary folder, and settings stored in a key store
// there. The mixing plugins are registered once from MIX_PLUGIN_DIR before any graph is built.
class CaptureGraphTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    gst_registry_scan_path(gst_registry_get(), MIX_PLUGIN_DIR);
  }
  void SetUp() override {
    char tmpl[] = "/tmp/capture-graph-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_STATE_HOME", dir_.c_str(), 1);
    settings_ = std::make_unique<SettingsPropertySet>(
        PropertyBag::Create(platform::KeyStore(dir_ / "user.reg"), kSettingsKey), graph_.Mixer());
    graph_.SetSettings(settings_.get());
  }
  void TearDown() override {
    // The graph is reset first, so none of its elements still hold files in the folder when it is
    // removed.
    graph_.Reset();
    fs::remove_all(dir_);
  }

  // Whether the named element of the graph has its input linked.
  bool InputLinked(const char* name) {
    // The mixer element's parent is the pipeline, and the lookup by name searches that bin. Each
    // reference taken here is released before returning.
    GstObject* pipeline = gst_object_get_parent(GST_OBJECT(graph_.MixerElement()));
    GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline), name);
    GstPad* pad = gst_element_get_static_pad(element, "sink");
    const bool linked = gst_pad_is_linked(pad);
    gst_object_unref(pad);
    gst_object_unref(element);
    gst_object_unref(pipeline);
    return linked;
  }

  // Takes one frame the way the camera's output does.
  bool FrameArrives() {
    auto* sample = static_cast<GstBuffer*>(
        exchange_.NextSample(5000ms, [](void* b) { gst_buffer_ref(static_cast<GstBuffer*>(b)); }));
    if (sample) gst_buffer_unref(sample);
    return sample != nullptr;
  }

  fs::path dir_;
  FrameExchange exchange_;
  // exchange_ is declared before graph_, so it is built before the graph that holds it and
  // destroyed after it.
  CaptureGraph graph_{exchange_, nullptr};
  std::unique_ptr<SettingsPropertySet> settings_;
};

TEST_F(CaptureGraphTest, DecompressorIsLinkedOnlyForACamera) {
  // Stored, as the graph applies the stored settings when it starts.
  const uint32_t on = 1;
  ASSERT_EQ(settings_->Set(PROPSETID_LumettoSettings, kApplyDecompression, nullptr, 0, &on, 4), S_OK);
  ASSERT_EQ(graph_.Build(WhiteSourceNew()), 1);
  EXPECT_TRUE(graph_.UsesWhiteSource());
  EXPECT_FALSE(graph_.DecompressionInUse());
  // The white source offers exactly the 80 built-in formats.
  EXPECT_EQ(graph_.OutputFormats().size(), 80u) << "the chain takes every built-in format";
  ASSERT_EQ(graph_.Start(BuiltInFormat(kInitialFormatPosition)), 1);
  EXPECT_FALSE(InputLinked("AVI Decompressor")) << "added but not linked";
  EXPECT_TRUE(FrameArrives());

  // Reset lets the same graph be built again around a different source.
  graph_.Reset();
  GstElement* camera = gst_element_factory_make("videotestsrc", nullptr);
  // A live videotestsrc produces frames in real time, as a camera does.
  g_object_set(camera, "is-live", TRUE, nullptr);
  ASSERT_EQ(graph_.Build(camera), 1);
  EXPECT_TRUE(graph_.DecompressionInUse());
  ASSERT_EQ(graph_.Start(BuiltInFormat(kInitialFormatPosition)), 1);
  EXPECT_TRUE(InputLinked("AVI Decompressor"));
  EXPECT_TRUE(FrameArrives()) << "decoded, converted and mixed";
}

TEST_F(CaptureGraphTest, ACameraThatFailsWhileStreamingIsMarkedLost) {
  GstElement* camera = gst_element_factory_make("videotestsrc", nullptr);
  g_object_set(camera, "is-live", TRUE, nullptr);
  // The extra reference keeps the camera alive so the test can still post a message from it; it is
  // released at the end.
  gst_object_ref(camera);
  ASSERT_EQ(graph_.Build(camera), 1);
  ASSERT_EQ(graph_.Start(BuiltInFormat(kInitialFormatPosition)), 1);
  ASSERT_TRUE(FrameArrives());
  EXPECT_FALSE(graph_.DeviceLost());
  // What a camera's element says when its device is pulled out.
  GError* error = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, "Device is gone");
  gst_element_post_message(camera, gst_message_new_error(GST_OBJECT(camera), error, "unplugged"));
  g_error_free(error);
  EXPECT_TRUE(graph_.DeviceLost()) << "noticed as the message is posted";
  EXPECT_NE(graph_.Errors().GetLastError().GetDescription().find("Device is gone"), std::string::npos);
  exchange_.WaitWhileStopped();  // the output's wait for a rebuilt graph ends too
  gst_object_unref(camera);
}

TEST_F(CaptureGraphTest, EmptyDumpFileNameUsesTheDefaultLog) {
  // Nothing sets a dump file name before the build, so the default log is used. It lands under
  // XDG_STATE_HOME, which SetUp pointed at the temporary folder.
  ASSERT_EQ(graph_.Build(WhiteSourceNew()), 1);
  EXPECT_TRUE(fs::exists(dir_ / "lumetto")) << "the state folder is made for the default log";
}

}  // namespace
