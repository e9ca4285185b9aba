// Video sources: file cameras kept in the user's store, their listing and
// binding, the stable path of a camera's node, and the short device check.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "device_path.h"
#include "graphkit/device_check.h"
#include "graphkit/devices.h"
#include "graphkit/file_cameras.h"
#include "test_env.h"

namespace {
namespace fs = std::filesystem;
using namespace APP_DSHOW;

// Uses EXPECT rather than ASSERT so the devices are returned even when enumeration fails, and the
// test goes on.
class DevicesTest : public graphkit_test::GraphkitTest {
 protected:
  Devices Enumerated() {
    Devices devices = GetVideoCaptureSources();
    EXPECT_EQ(devices.Enumerate(0), 1);
    return devices;
  }
};

// Name drops the extension, while SecondName and ShownName keep the file name with its extension.
TEST_F(DevicesTest, FileCamerasAreListedByPathWithNamesFromTheFile) {
  const fs::path clip = MakeClip("garden walk.avi", 5);
  ASSERT_EQ(AddFileCamera(clip), 1);
  ASSERT_EQ(AddFileCamera(clip), 1);  // listing twice keeps one entry
  EXPECT_EQ(GetFileCameras(), std::vector<fs::path>{clip});

  const Devices devices = Enumerated();
  const Device* device = devices.Lookup(clip.string());
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Name(), "garden walk");
  EXPECT_EQ(device->SecondName(), "garden walk.avi");
  EXPECT_EQ(device->ShownName(), "garden walk.avi");
  EXPECT_EQ(device->Path(), clip.string());
  EXPECT_TRUE(device->IsFile());
  EXPECT_EQ(devices.Lookup(clip.string() + "x"), nullptr);

  size_t seen = 0;
  // Each entry must be keyed by its own Path, so the count of matches equals GetCount.
  for (const auto& [path, entry] : devices) seen += path == entry.Path();
  EXPECT_EQ(seen, devices.GetCount());
}

// The store compares paths by case, so removing the upper-case file leaves the lower-case one.
TEST_F(DevicesTest, PathsDifferingOnlyInCaseAreTwoCameras) {
  const fs::path lower = MakeClip("clip.avi", 2), upper = MakeClip("CLIP.avi", 2);
  ASSERT_EQ(AddFileCamera(lower), 1);
  ASSERT_EQ(AddFileCamera(upper), 1);
  EXPECT_EQ(GetFileCameras().size(), 2u);
  ASSERT_EQ(RemoveFileCamera(upper), 1);
  EXPECT_EQ(GetFileCameras(), std::vector<fs::path>{lower});
}

TEST_F(DevicesTest, RelativePathsAreStoredAbsolute) {
  const fs::path clip = MakeClip("relative.avi", 2);
  const fs::path before = fs::current_path();
  // The path is resolved against the working directory, which is restored before the result is
  // checked so a failed assertion cannot leave it changed.
  fs::current_path(dir_);
  const int added = AddFileCamera("./sub/../relative.avi");
  fs::current_path(before);
  ASSERT_EQ(added, 1);
  // The stored path is the clip's absolute path, so the "./sub/.." detour is not kept.
  EXPECT_EQ(GetFileCameras(), std::vector<fs::path>{clip});
}

TEST_F(DevicesTest, MissingOrRemovedFilesAreNotCameras) {
  EXPECT_EQ(AddFileCamera(dir_ / "absent.avi"), 0);
  EXPECT_EQ(AddFileCamera(dir_), 0);  // a folder is no clip
  EXPECT_TRUE(GetFileCameras().empty());

  const fs::path kept = MakeClip("kept.avi", 2), gone = MakeClip("gone.avi", 2), dropped = MakeClip("dropped.avi", 2);
  for (const fs::path& clip : {kept, gone, dropped}) ASSERT_EQ(AddFileCamera(clip), 1);
  fs::remove(gone);
  ASSERT_EQ(RemoveFileCamera(dropped), 1);
  // Removing a path that is no longer listed still returns 1.
  EXPECT_EQ(RemoveFileCamera(dropped), 1);  // already gone counts as removed

  const Devices devices = Enumerated();
  EXPECT_NE(devices.Lookup(kept.string()), nullptr);
  EXPECT_EQ(devices.Lookup(gone.string()), nullptr);
  EXPECT_EQ(devices.Lookup(dropped.string()), nullptr);
  EXPECT_EQ(GetFileCameras().size(), 2u);  // the missing file stays listed, in case it comes back
}

// Flag 1 is unknown: Enumerate fails and lists nothing, although a camera is stored.
TEST_F(DevicesTest, UnknownFlagsFailAndLeaveNothing) {
  ASSERT_EQ(AddFileCamera(MakeClip("clip.avi", 2)), 1);
  Devices devices = GetVideoCaptureSources();
  EXPECT_EQ(devices.Enumerate(1), 0);
  EXPECT_EQ(devices.GetCount(), 0u);
}

// Two links point at video0. index0 is expected although the index1 link was made first, so the
// choice does not follow the order the links were created.
TEST_F(DevicesTest, StablePathIsTheFirstByIdLinkToTheNode) {
  const fs::path node = dir_ / "video0", other = dir_ / "video1", by_id = dir_ / "by-id";
  std::ofstream(node).put('x');
  std::ofstream(other).put('x');
  fs::create_directories(by_id);
  fs::create_symlink(other, by_id / "usb-Other-video-index0");
  fs::create_symlink(node, by_id / "usb-Cam-video-index1");
  fs::create_symlink(node, by_id / "usb-Cam-video-index0");

  EXPECT_EQ(StableDevicePath(node, by_id), (by_id / "usb-Cam-video-index0").string());
  // With no matching link, or with no by-id directory, the node's own path comes back.
  EXPECT_EQ(StableDevicePath(dir_ / "video2", by_id), (dir_ / "video2").string());  // no such node
  EXPECT_EQ(StableDevicePath(node, dir_ / "no-by-id"), node.string());
}

TEST_F(DevicesTest, FileCameraBindsToASourceThatGivesPictures) {
  const fs::path clip = MakeClip("clip.avi", 3);
  const fs::path text = dir_ / "notes.avi";
  std::ofstream(text) << "not a video at all";
  for (const fs::path& file : {clip, text}) ASSERT_EQ(AddFileCamera(file), 1);
  const Devices devices = Enumerated();

  ElementRef source;
  ASSERT_EQ(devices.Lookup(clip.string())->BindToFilter(source), 1);
  ASSERT_NE(source, nullptr);
  GstPad* src = gst_element_get_static_pad(source.get(), "src");
  EXPECT_NE(src, nullptr);
  if (src) gst_object_unref(src);

  // The text file is listed and found by Lookup like the clip, but the brief run fails on it.
  EXPECT_EQ(RunDeviceBriefly(*devices.Lookup(clip.string())), 1);
  EXPECT_EQ(RunDeviceBriefly(*devices.Lookup(text.string())), 0);
}

// A clip of four frames keeps giving pictures, as a camera would.
TEST_F(DevicesTest, FileCameraStartsOverAtTheEnd) {
  const fs::path clip = MakeClip("short.avi", 4);
  ASSERT_EQ(AddFileCamera(clip), 1);
  const Devices devices = Enumerated();
  ElementRef source;
  ASSERT_EQ(devices.Lookup(clip.string())->BindToFilter(source), 1);

  ElementRef pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  std::atomic<int> pictures{0};
  // Synchronised to the clock: a loop that restarted time wrongly would stall here.
  g_object_set(sink, "signal-handoffs", TRUE, "sync", TRUE, nullptr);
  // The leading + turns the lambda into a plain function pointer for G_CALLBACK. The counter is
  // atomic because handoff fires on the streaming thread while this thread reads it.
  g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer n) {
                     ++*static_cast<std::atomic<int>*>(n);
                   }),
                   &pictures);
  // The fakesink is still floating, so the pipeline takes it over; the source keeps the extra
  // reference held by its ElementRef.
  gst_bin_add_many(GST_BIN(pipeline.get()), source.get(), sink, nullptr);
  ASSERT_TRUE(gst_element_link(source.get(), sink));
  ASSERT_NE(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
  GstBus* bus = gst_element_get_bus(pipeline.get());
  GstMessage* end = nullptr;
  // Polls at most 400 times for 50 ms, about 20 seconds, and stops early on 12 pictures or on an
  // EOS or error message.
  for (int i = 0; i < 400 && pictures < 12 && !end; ++i)
    end = gst_bus_timed_pop_filtered(bus, 50 * GST_MSECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  // An EOS here means the clip stopped instead of starting over.
  EXPECT_EQ(end, nullptr) << "the clip ended or failed";
  if (end) gst_message_unref(end);
  gst_object_unref(bus);
  // The pipeline goes to NULL before the ElementRefs release it and the counter goes out of scope.
  gst_element_set_state(pipeline.get(), GST_STATE_NULL);
  EXPECT_GE(pictures.load(), 12);
}

}  // namespace
