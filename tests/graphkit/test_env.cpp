#include "test_env.h"

#include <gst/gst.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace graphkit_test {

void GraphkitTest::SetUp() {
  gst_init(nullptr, nullptr);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  dir_ = std::filesystem::temp_directory_path() /
         ("graphkit-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
  setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
}

void GraphkitTest::TearDown() { std::filesystem::remove_all(dir_); }

std::filesystem::path GraphkitTest::MakeClip(const char* name, int frames, const char* pattern) {
  const std::filesystem::path file = dir_ / name;
  const std::string launch = "videotestsrc num-buffers=" + std::to_string(frames) + " pattern=" + pattern +
                             " ! video/x-raw,format=BGR,width=32,height=24,framerate=25/1 ! avimux ! filesink location=\"" +
                             file.string() + "\"";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(launch.c_str(), &error);
  EXPECT_EQ(error, nullptr) << (error ? error->message : "");
  if (error) g_error_free(error);
  if (!pipeline) return file;
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* done = gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  EXPECT_TRUE(done && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS) << "the clip was not written";
  if (done) gst_message_unref(done);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return file;
}

}  // namespace graphkit_test
