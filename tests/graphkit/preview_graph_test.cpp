// The preview pipeline delivering pictures to a callback or a given sink,
// and a file camera looping like a camera that never ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "graphkit/devices.h"
#include "graphkit/file_cameras.h"
#include "graphkit/preview_graph.h"
#include "test_env.h"

namespace {
using namespace APP_DSHOW;

// Collects what the callback sees and lets the test wait for a count.
struct Frames {
  // Runs on whatever thread the pipeline calls back on, so every field is written under the lock.
  // Only the latest frame's geometry and the first three bytes of its centre pixel are kept. For
  // 64×48 at 3 bytes a pixel and stride 192, the offset is 24*192 + 32*3 = 4704.
  void Add(const PreviewFrame& frame) {
    std::lock_guard guard(lock);
    ++count;
    width = frame.width, height = frame.height, stride = frame.stride, bpp = frame.bytes_per_pixel;
    const uint8_t* centre =
        frame.data + size_t(frame.height / 2) * frame.stride + size_t(frame.width / 2) * frame.bytes_per_pixel;
    pixel.assign(centre, centre + 3);
    arrived.notify_all();
  }
  // Returns false if the count is still short after 20 seconds. The predicate form also counts
  // frames that arrived before the wait began, and it absorbs spurious wake-ups.
  bool WaitFor(int wanted) {
    std::unique_lock guard(lock);
    return arrived.wait_for(guard, std::chrono::seconds(20), [&] { return count >= wanted; });
  }
  std::mutex lock;
  std::condition_variable arrived;
  int count = 0, width = 0, height = 0, stride = 0, bpp = 0;
  std::vector<uint8_t> pixel;
};

class PreviewGraphTest : public graphkit_test::GraphkitTest {};

// The using-declaration makes BaseGraph's Source callable from outside, so a test can set
// properties on the source element.
struct TestPreview : PreviewGraph {
  using BaseGraph::Source;
};

TEST_F(PreviewGraphTest, CallbackGetsBgrPicturesAtTheAskedSize) {
  Frames frames;
  TestPreview graph;
  PreviewTarget target{.on_frame = [&](const PreviewFrame& f) { frames.Add(f); }};
  ASSERT_EQ(graph.Build("videotestsrc", target, 64, 48), 1);
  // Set after Build and before Run, so the frames the callback sees are already red.
  gst_util_set_object_arg(G_OBJECT(graph.Source()), "pattern", "red");
  ASSERT_EQ(graph.Run(), 1);
  ASSERT_TRUE(frames.WaitFor(3));
  EXPECT_EQ(graph.GetState(), kGraphRunning);
  // Held so the checks read one consistent frame while the pipeline may still be calling Add.
  std::lock_guard guard(frames.lock);
  EXPECT_EQ(frames.width, 64);
  EXPECT_EQ(frames.height, 48);
  EXPECT_TRUE(frames.bpp == 3 || frames.bpp == 4) << frames.bpp;
  EXPECT_GE(frames.stride, frames.width * frames.bpp);
  EXPECT_EQ(frames.pixel, (std::vector<uint8_t>{0, 0, 255}));  // red, blue first
}

TEST_F(PreviewGraphTest, GivenSinkReceivesThePicture) {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  std::atomic<int> buffers{0};
  g_object_set(sink, "signal-handoffs", TRUE, nullptr);
  // The unary plus turns the captureless lambda into a plain function pointer that G_CALLBACK can
  // cast. The counter is atomic because handoff fires on the streaming thread.
  g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer n) {
                     ++*static_cast<std::atomic<int>*>(n);
                   }),
                   &buffers);
  {
    // Scoped so the graph's destructor runs before the counter its sink feeds leaves scope.
    PreviewGraph graph;
    // A size of 0, 0 is accepted here, whereas 64, 0 and -2, -2 are refused in the next test.
    ASSERT_EQ(graph.Build("videotestsrc", PreviewTarget{.sink = sink}, 0, 0), 1);
    ASSERT_EQ(graph.Run(), 1);
    // Polls every 50 ms for at most 200 rounds, about 10 s, until two buffers have been handed
    // off.
    for (int i = 0; i < 200 && buffers < 2; ++i) g_usleep(50000);
    EXPECT_GE(buffers.load(), 2);
  }
}

TEST_F(PreviewGraphTest, BadRequestsFailWithTheirReason) {
  PreviewGraph graph;
  const auto callback = [](const PreviewFrame&) {};
  // Each case pairs a bad request with the HRESULT that Errors must report. After each failure the
  // state must also be back to kGraphEmpty.
  const struct {
    const char* factory;
    int width, height;
    bool with_callback;
    HRESULT result;
  } cases[] = {
      {"no-such-element", 0, 0, true, REGDB_E_CLASSNOTREG},
      {"videotestsrc", 0, 0, false, E_INVALIDARG},  // no target at all
      {"videotestsrc", 64, 0, true, E_INVALIDARG},  // half a size
      {"videotestsrc", -2, -2, true, E_INVALIDARG},
      {"fakesink", 0, 0, true, E_FAIL},  // no output to show
  };
  // One graph object serves every case, so each Build starts from whatever state the previous
  // failure left.
  for (const auto& c : cases) {
    PreviewTarget target;
    if (c.with_callback) target.on_frame = callback;
    EXPECT_EQ(graph.Build(c.factory, target, c.width, c.height), 0) << c.factory;
    EXPECT_EQ(graph.Errors().GetLastError().GetResult(), c.result) << c.factory;
    EXPECT_EQ(graph.GetState(), kGraphEmpty) << c.factory;
  }
  // The failures left the graph reusable.
  EXPECT_EQ(graph.Build("videotestsrc", PreviewTarget{.on_frame = callback}, 0, 0), 1);
}

TEST_F(PreviewGraphTest, ResetGraphBuildsAndRunsAgain) {
  Frames frames;
  TestPreview graph;
  const auto add = [&](const PreviewFrame& f) { frames.Add(f); };
  ASSERT_EQ(graph.Build("videotestsrc", PreviewTarget{.on_frame = add}, 32, 24), 1);
  ASSERT_EQ(graph.Run(), 1);
  ASSERT_TRUE(frames.WaitFor(1));
  // Reset has to bring the graph back to kGraphEmpty, or the second Build at a new size could not
  // follow.
  ASSERT_EQ(graph.Reset(), 1);
  EXPECT_EQ(graph.GetState(), kGraphEmpty);

  ASSERT_EQ(graph.Build("videotestsrc", PreviewTarget{.on_frame = add}, 16, 8), 1);
  // Frames of the first run may already have been counted. The wait therefore asks for two frames
  // beyond this point before the new size is checked.
  const int before = frames.count;
  ASSERT_EQ(graph.Run(), 1);
  ASSERT_TRUE(frames.WaitFor(before + 2));
  std::lock_guard guard(frames.lock);
  EXPECT_EQ(frames.width, 16);
  EXPECT_EQ(frames.height, 8);
}

}  // namespace
