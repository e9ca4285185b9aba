// Hostile movies as the lumettomix element's movies, in a pipeline that must
// pass every buffer to its end: a movie that grows strings, jumps forever,
// costs minutes to draw, claims a giant stage or tag list, or holds failing
// pictures is refused or played within its budgets, never holding the stream.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "../moviehost/hostile_movies.h"
#include "pipeline_run/pipeline_run.h"

namespace {

constexpr int kBuffers = 12;

GstPadProbeReturn CountBuffer(GstPad*, GstPadProbeInfo*, gpointer counter) {
  ++*static_cast<std::atomic<int>*>(counter);
  return GST_PAD_PROBE_OK;
}

class HostileMoviePipeline : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    gst_registry_scan_path(gst_registry_get(), LUMETTO_PLUGIN_DIR);
  }
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("hostile-pipeline-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const hostile::Bytes& bytes) {
    const std::string path = (dir_ / (name + ".swf")).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(HostileMoviePipeline, EveryBufferPassesWhateverTheMovie) {
  for (const auto& [name, make] : hostile::All()) {
    const std::string path = Write(name, make());
    for (const char* layer : {"background-movie", "foreground-movie"}) {
      GError* error = nullptr;
      GstElement* pipeline =
          gst_parse_launch(("videotestsrc num-buffers=" + std::to_string(kBuffers) +
                            " ! video/x-raw,format=BGR,width=64,height=48,framerate=25/1 ! lumettomix start-delay=0 " +
                            layer + "=" + path + " ! fakesink name=sink")
                               .c_str(),
                           &error);
      ASSERT_TRUE(pipeline) << (error ? error->message : "");
      std::atomic<int> buffers{0};
      GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
      GstPad* pad = gst_element_get_static_pad(sink, "sink");
      gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, CountBuffer, &buffers, nullptr);
      gst_object_unref(pad);
      gst_object_unref(sink);
      // The limit only keeps a hang from stalling the suite.
      EXPECT_EQ(pipeline_run::PlayToEnd(pipeline, 300 * GST_SECOND), GST_MESSAGE_EOS) << name << " as " << layer;
      EXPECT_EQ(buffers, kBuffers) << name << " as " << layer;
    }
  }
}

}  // namespace
