// The virtual camera element in real pipelines, with a settings store and a
// home of its own.
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "built_in_caps.h"
#include "camsource/video_formats.h"
#include "graphkit/devices.h"
#include "graphkit/file_cameras.h"
#include "lumetto/settings_ids.h"
#include "lumetto/virtual_camera.h"
#include "pipeline_run/pipeline_run.h"
#include "platform/image_codec.h"
#include "platform/key_store.h"
#include "platform/utf.h"
#include "video_caps.h"

namespace fs = std::filesystem;
using platform::RegValue;

namespace {

// One frame as seen by the sink: its time stamp, the colour bytes of its middle pixel, and whether
// every byte in it is zero.
struct Frame {
  GstClockTime pts;
  uint8_t b, g, r;  // the middle pixel
  bool black;
};

// What one run of Stream collected; end stays GST_MESSAGE_UNKNOWN if neither end of stream nor an
// error arrived within 30 s, and format is taken from the first frame.
struct Result {
  std::vector<Frame> frames;
  std::string clock;
  GstMessageType end = GST_MESSAGE_UNKNOWN;
  std::optional<VideoFormat> format;
  GstClockTime clockTime = 0;
};

// Each test gets its own temporary home, so the element finds its settings store, file cameras and
// state there rather than in the real user's folders.
class VcamSource : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    // The camera and mixing plugins are built in this tree, so their folders are scanned once for
    // the whole suite.
    for (const char* dir : {VCAM_PLUGIN_DIR, MIX_PLUGIN_DIR}) gst_registry_scan_path(gst_registry_get(), dir);
  }
  void SetUp() override {
    char tmpl[] = "/tmp/vcam-source-XXXXXX";
    dir_ = mkdtemp(tmpl);
    // Set before any element is created, so the element, and the KeyStore below, resolve the
    // user's files inside the temporary folder.
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"}) setenv(var, dir_.c_str(), 1);
    store_ = platform::KeyStore();  // the current user's, now in the folder above
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Store(const char* name, const RegValue& value) { store_.Write(kSettingsKey, name, value); }
  std::optional<RegValue> Stored(const char* name) { return store_.Read(kSettingsKey, name); }

  // A clip of flat grey frames, listed as a camera and chosen.
  std::string GreyCamera(int frames = 40) {
    // Written at 320x240 and 15 frames per second in solid grey, then registered as a file camera
    // and stored as the chosen source device.
    const std::string clip = (dir_ / "grey.avi").string();
    EXPECT_TRUE(pipeline_run::WriteClip(clip, frames, 320, 240, 15, "solid-color foreground-color=0xff808080"));
    EXPECT_EQ(APP_DSHOW::AddFileCamera(clip), 1);
    Store("SourceDevice", RegValue::Sz(platform::ToUtf16(clip)));
    return clip;
  }

  // Streams the camera into a fakesink; `filter` narrows the caps.
  Result Stream(int buffers, const char* filter = nullptr, bool sync = false, int formatIndex = -1) {
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* camera = gst_element_factory_make("lumettovcamsrc", nullptr);
    EXPECT_NE(camera, nullptr);
    // Stand-alone mode, with num-buffers limiting the stream so that it ends with end of stream.
    g_object_set(camera, "stand-alone", TRUE, "num-buffers", buffers, nullptr);
    // A negative index leaves the element's own format choice in place.
    if (formatIndex >= 0) g_object_set(camera, "format-index", formatIndex, nullptr);
    GstElement* caps = gst_element_factory_make("capsfilter", nullptr);
    // Without a filter the capsfilter passes any caps.
    if (filter) {
      GstCaps* c = gst_caps_from_string(filter);
      g_object_set(caps, "caps", c, nullptr);
      gst_caps_unref(c);
    }
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    Result result;
    g_object_set(sink, "signal-handoffs", TRUE, "sync", gboolean(sync), nullptr);
    // Runs on the streaming thread for every buffer and writes straight into the local Result,
    // which outlives the pipeline because the pipeline is brought to NULL before Stream returns.
    g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer* buffer, GstPad* pad, gpointer data) {
                       auto* r = static_cast<Result*>(data);
                       if (!r->format) {
                         GstCaps* current = gst_pad_get_current_caps(pad);
                         r->format = FormatOf(current);
                         gst_caps_unref(current);
                       }
                       GstMapInfo map;
                       gst_buffer_map(buffer, &map, GST_MAP_READ);
                       // 32-bit formats have 4 bytes per pixel and the others 3; the fixed offsets
                       // assume a 320-pixel-wide frame.
                       const size_t bpp = r->format && r->format->bits == 32 ? 4 : 3;
                       // Row 120, column 160 of a 320-wide frame: (120 * 320 + 160) * 3 = 115680
                       // for 3-byte pixels, or 154240 for 4-byte pixels.
                       const size_t middle = (size_t(120) * 320 + 160) * bpp;
                       bool black = true;
                       // Stops at the first nonzero byte, so only an all-zero frame counts as
                       // black.
                       for (gsize i = 0; i < map.size && black; ++i) black = map.data[i] == 0;
                       r->frames.push_back({GST_BUFFER_PTS(buffer), map.data[middle], map.data[middle + 1],
                                            map.data[middle + 2], black});
                       gst_buffer_unmap(buffer, &map);
                     }),
                     &result);
    gst_bin_add_many(GST_BIN(pipeline), camera, caps, sink, nullptr);
    gst_element_link_many(camera, caps, sink, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Blocks for up to 30 s, the longest any run here is given.
    GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 30 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (m) {
      result.end = GST_MESSAGE_TYPE(m);
      gst_message_unref(m);
    }
    // The clock the pipeline chose while playing, read before the pipeline is brought down.
    if (GstClock* clock = gst_pipeline_get_clock(GST_PIPELINE(pipeline))) {
      result.clock = GST_OBJECT_NAME(clock);
      gst_object_unref(clock);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    // Asked after NULL, the camera's own clock gives its internal time, which the clock test
    // expects to count the frames it produced.
    if (GstClock* own = gst_element_provide_clock(camera)) {
      result.clockTime = gst_clock_get_internal_time(own);
      gst_object_unref(own);
    }
    gst_object_unref(pipeline);
    return result;
  }

  fs::path dir_;
  platform::KeyStore store_{""};
};

TEST_F(VcamSource, OffersTheBuiltInFormatsAndTakesOnly320By240) {
  // The floating reference is sunk so that the test owns the element and releases it below.
  GstElement* camera = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("lumettovcamsrc", nullptr)));
  // The formats are examined with the element in READY.
  ASSERT_EQ(gst_element_set_state(camera, GST_STATE_READY), GST_STATE_CHANGE_SUCCESS);
  ExpectBuiltInFormats(camera);
  gst_element_set_state(camera, GST_STATE_NULL);
  gst_object_unref(camera);

  Result initial = Stream(3);
  EXPECT_EQ(initial.end, GST_MESSAGE_EOS);
  EXPECT_EQ(initial.format, BuiltInFormat(kInitialFormatPosition));
  // Only the caps filter's format and rate are fixed; the size of 320x240 comes from the element.
  Result wide = Stream(3, "video/x-raw,format=BGRx,framerate=20/1");
  EXPECT_EQ(wide.format, (VideoFormat{320, 240, 32, 500000, 20}));
  Result chosen = Stream(3, nullptr, false, 31);
  EXPECT_EQ(chosen.format, BuiltInFormat(31)) << "the format picked by its position";
  // 640x480 is among the offered formats, but asking for it ends the stream in an error with no
  // frames.
  Result refused = Stream(3, "video/x-raw,width=640,height=480");
  EXPECT_EQ(refused.end, GST_MESSAGE_ERROR) << "offered, but not taken";
  EXPECT_TRUE(refused.frames.empty());
}

TEST_F(VcamSource, ClockCountsFramesAndStampsThemOneFrameApart) {
  Result r = Stream(30, nullptr, true);
  ASSERT_EQ(r.frames.size(), 30u);
  EXPECT_EQ(r.clock, "Lumetto Clock");
  // 666666 * 100 = 66666600 ns per frame, just under a fifteenth of a second; 30 frames give
  // 1999998000 ns.
  EXPECT_EQ(r.clockTime, GstClockTime(30) * 666666 * 100);
  for (size_t i = 1; i < r.frames.size(); ++i) EXPECT_EQ(r.frames[i].pts - r.frames[i - 1].pts, 66666600u) << i;
}

// A live source with one frame of latency at the chosen rate; a converter
// and a sink that waits on the clock follow it without a queue.
TEST_F(VcamSource, AnswersLatencyAsALiveSourceAndNeedsNoQueue) {
  // Index and expected minimum latency: one frame at the chosen rate, 66666600 ns for the initial
  // format and 50000000 ns, 50 ms, for format 26.
  const std::pair<int, GstClockTime> cases[] = {{kInitialFormatPosition, 66666600}, {26, 50000000}};
  for (const auto& [index, frame] : cases) {
    GstElement* pipeline = gst_parse_launch(
        ("lumettovcamsrc name=camera stand-alone=true num-buffers=10 format-index=" + std::to_string(index) +
         " ! videoconvert ! fakesink sync=true")
            .c_str(),
        nullptr);
    ASSERT_NE(pipeline, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Waits up to 10 s for the state change to finish, so the latency query is answered while the
    // stream is running.
    ASSERT_NE(gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND), GST_STATE_CHANGE_FAILURE);
    GstElement* camera = gst_bin_get_by_name(GST_BIN(pipeline), "camera");
    GstQuery* query = gst_query_new_latency();
    ASSERT_TRUE(gst_element_query(camera, query));
    gboolean live = FALSE;
    GstClockTime min = 0, max = 0;
    gst_query_parse_latency(query, &live, &min, &max);
    EXPECT_TRUE(live);
    EXPECT_EQ(min, frame) << "format " << index;
    EXPECT_GE(max, min);
    gst_query_unref(query);
    gst_object_unref(camera);
    GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 30 * GST_SECOND,
                                               GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(m, nullptr) << "the stream reaches its end";
    EXPECT_EQ(GST_MESSAGE_TYPE(m), GST_MESSAGE_EOS);
    gst_message_unref(m);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
}

TEST_F(VcamSource, NothingTransmittedGivesBlackFramesWithTheirTimeStamps) {
  // Transmission is off, yet frames keep their regular one-frame time stamp spacing.
  Store("TransmitImage", RegValue::Dword(0));
  Result r = Stream(10, nullptr, true);
  ASSERT_EQ(r.frames.size(), 10u);
  for (const Frame& f : r.frames) EXPECT_TRUE(f.black);
  for (size_t i = 1; i < r.frames.size(); ++i) EXPECT_EQ(r.frames[i].pts - r.frames[i - 1].pts, 66666600u);
}

TEST_F(VcamSource, MissingCameraFallsBackToWhiteAndForgetsIt) {
  // A device path that names no present camera.
  Store("SourceDevice", RegValue::Sz(u"/dev/v4l/by-id/usb-Unplugged_Camera-video-index0"));
  Result r = Stream(5);
  ASSERT_EQ(r.frames.size(), 5u);
  for (const Frame& f : r.frames) EXPECT_EQ(f.b + f.g + f.r, 3 * 255) << "white frames";
  ASSERT_TRUE(Stored("SourceDevice"));
  // The missing device is forgotten: the stored entry stays but is emptied.
  EXPECT_EQ(Stored("SourceDevice")->text, u"");
}

TEST_F(VcamSource, FileCameraStreamsThroughTheChainWithItsBackgroundReplaced) {
  GreyCamera();
  const std::string backdrop = (dir_ / "red.png").string();
  std::vector<uint8_t> red(320 * 240 * 4);
  // One 4-byte pixel in byte order 0, 0, 255, 255; each row is 320 * 4 = 1280 bytes.
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 0, red[i + 1] = 0, red[i + 2] = 255, red[i + 3] = 255;
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, backdrop, red.data(), 320, 240, 320 * 4));
  Store("BackgroundImage", RegValue::Sz(platform::ToUtf16(backdrop)));
  // No start delay, so replacement of the still grey scene can show within the 20 frames streamed.
  Store("StartDelay", RegValue::Dword(0));
  Result r = Stream(20);
  ASSERT_EQ(r.frames.size(), 20u);
  EXPECT_EQ(r.frames.front().b, 0x80) << "the camera's grey passes first";
  const Frame& last = r.frames.back();
  // The last frame is close to the red backdrop, within small margins, instead of the camera's
  // grey.
  EXPECT_LT(last.b, 16);
  EXPECT_LT(last.g, 16);
  EXPECT_GT(last.r, 240) << "the still scene is replaced by the picture";
}

TEST_F(VcamSource, LostCameraEndsTheStreamAndStartsTheApplicationOnce) {
  // A short clip of 10 frames, which a file camera plays in a loop until its file is removed.
  const std::string clip = GreyCamera(10);
  const fs::path launches = dir_ / "launches";
  // Programs cannot run from a temporary folder mounted without execution.
  const fs::path application = fs::path(SCRATCH_DIR) / ("lumetto-" + std::to_string(getpid()));
  {
    std::ofstream script(application);
    script << "#!/bin/sh\necho \"$@\" >> '" << launches.string() << "'\n";
  }
  // Made executable by its owner so that the element can run it.
  fs::permissions(application, fs::perms::owner_all);

  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* camera = gst_element_factory_make("lumettovcamsrc", nullptr);
  g_object_set(camera, "stand-alone", TRUE, "application", application.c_str(), nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  gst_bin_add_many(GST_BIN(pipeline), camera, sink, nullptr);
  gst_element_link(camera, sink);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  // No end of stream within one second while the clip is still present.
  GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), GST_SECOND, GST_MESSAGE_EOS);
  EXPECT_EQ(m, nullptr) << "a looping file camera streams on";
  // The camera goes away: its file is deleted.
  fs::remove(clip);
  m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 20 * GST_SECOND,
                                 GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GST_MESSAGE_TYPE(m), GST_MESSAGE_EOS);
  gst_message_unref(m);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  // The element launched its programs as children of this process, and
  // launches no more once stopped: when every child has ended, every launch
  // has written its line.
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  std::ifstream in(launches);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // A single empty line means one launch with no arguments.
  EXPECT_EQ(all, "\n") << "launched once, without channels in stand-alone mode";
  fs::remove(application);
}

TEST_F(VcamSource, LinkedApplicationReceivesTheDeliveredFrames) {
  const fs::path received = dir_ / "received";
  const fs::path application = fs::path(SCRATCH_DIR) / ("lumetto-join-" + std::to_string(getpid()));
  {
    // The application's side of the link, kept open for a few seconds.
    std::ofstream script(application);
    // The sleep keeps the link tool's input open for about 8 s, and everything the tool prints is
    // saved in the received file.
    script << "#!/bin/sh\nsleep 8 | '" << LUMETTO_LINK << "' join \"$@\" --frames > '" << received.string() << "'\n";
  }
  fs::permissions(application, fs::perms::owner_all);

  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* camera = gst_element_factory_make("lumettovcamsrc", nullptr);
  g_object_set(camera, "application", application.c_str(), "num-buffers", 20, nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  gst_bin_add_many(GST_BIN(pipeline), camera, sink, nullptr);
  gst_element_link(camera, sink);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstMessage* m = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 20 * GST_SECOND,
                                             GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GST_MESSAGE_TYPE(m), GST_MESSAGE_EOS);
  gst_message_unref(m);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);

  std::string lines;
  // Polls every 50 ms, up to 300 times or about 15 s, until the tool prints its closing "left
  // after" line.
  for (int i = 0; i < 300 && lines.find("left after") == std::string::npos; ++i) {
    g_usleep(50000);
    std::ifstream in(received);
    lines.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove(application);
  // The first line must announce the link at 24 bits and 320x240.
  EXPECT_EQ(lines.rfind("linked 24 320 240\n", 0), 0u) << lines;
  size_t frames = 0;
  // Each whole frame is 320 * 240 * 3 = 230400 bytes, so every one of the 20 buffers must appear
  // at that size.
  for (size_t at = 0; (at = lines.find("frame 230400 ", at)) != std::string::npos; ++at) ++frames;
  EXPECT_EQ(frames, 20u) << "every delivered frame arrives whole";
}

// A clip whose frame i is flat grey of level Level(i), listed as a camera and chosen.
constexpr int kNumberedFrames = 100;
// Frame 0 is level 20 and frame 99 is 218, so no camera frame can reach 255 and be taken for a
// white one.
uint8_t Level(int frame) { return uint8_t(20 + 2 * frame); }

bool WriteNumberedClip(const std::string& clip) {
  const std::string raw = clip + ".raw";
  {
    std::ofstream out(raw, std::ios::binary);
    // Each raw frame is 320 * 240 * 3 bytes, every byte set to that frame's level.
    for (int i = 0; i < kNumberedFrames; ++i) out << std::string(320 * 240 * 3, char(Level(i)));
  }
  // The raw frames are wrapped as 15 frames per second BGR video in an AVI file; the raw file is
  // removed whatever the result.
  const bool written = pipeline_run::PlayToEnd("filesrc location=\"" + raw +
                                               "\" ! rawvideoparse width=320 height=240 format=bgr framerate=15/1 ! "
                                               "avimux ! filesink location=\"" +
                                               clip + "\"") == GST_MESSAGE_EOS;
  fs::remove(raw);
  return written;
}

// Frames seen by the sink, for a test thread waiting on a count.
struct SwitchRecord {
  // Guards frames and both counters, since OnFrame runs on the streaming thread while the test
  // waits on another.
  std::mutex lock;
  std::condition_variable grew;
  std::vector<Frame> frames;
  int white = 0, camera = 0;

  static void OnFrame(GstElement*, GstBuffer* buffer, GstPad*, gpointer data) {
    auto* r = static_cast<SwitchRecord*>(data);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_READ);
    const size_t middle = (size_t(120) * 320 + 160) * 3;
    const Frame f{GST_BUFFER_PTS(buffer), map.data[middle], map.data[middle + 1], map.data[middle + 2], false};
    gst_buffer_unmap(buffer, &map);
    std::lock_guard hold(r->lock);
    r->frames.push_back(f);
    // Frames whose blue byte is 255 count as white; every other frame counts as the camera's.
    ++(f.b == 255 ? r->white : r->camera);
    r->grew.notify_all();
  }
  bool WaitFor(int& counter, int count) {
    std::unique_lock hold(lock);
    // The counter must be one of this record's own counters, since it is read under the same lock;
    // false after 30 s without reaching count.
    return grew.wait_for(hold, std::chrono::seconds(30), [&] { return counter >= count; });
  }
  // Waits for `more` white frames after those seen so far.
  bool WaitForMoreWhite(int more) {
    // The count seen so far is read under the lock, then released before waiting, so the wait
    // starts from a value OnFrame cannot be changing.
    int seen;
    {
      std::lock_guard hold(lock);
      seen = white;
    }
    return WaitFor(white, seen + more);
  }
};

// The stand-alone camera showing its placeholder until told otherwise,
// playing into a sink that records its frames.
struct OnDemandStream {
  OnDemandStream() {
    pipeline = gst_pipeline_new(nullptr);
    camera = gst_element_factory_make("lumettovcamsrc", nullptr);
    // Starts on the placeholder, so the camera is not opened until Placeholder(false).
    g_object_set(camera, "stand-alone", TRUE, "placeholder", TRUE, nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    // No clock sync, so frames reach the sink as fast as they are produced.
    g_object_set(sink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
    g_signal_connect(sink, "handoff", G_CALLBACK(SwitchRecord::OnFrame), &record);
    gst_bin_add_many(GST_BIN(pipeline), camera, sink, nullptr);
    gst_element_link(camera, sink);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
  }
  ~OnDemandStream() { Stop(); }
  void Stop() {
    // Stop can be called both by the test and by the destructor; the pointer is cleared on the
    // first call, so the pipeline is released only once.
    if (!pipeline) return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(std::exchange(pipeline, nullptr));
  }
  void Placeholder(bool on) { g_object_set(camera, "placeholder", on, nullptr); }

  SwitchRecord record;
  GstElement* pipeline;
  GstElement* camera;
};

// Placeholder, camera, placeholder again under one running stream: the
// camera's frames arrive from its first, each once and in order, between
// unbroken runs of white frames, with time stamps that only grow.
TEST_F(VcamSource, SwitchesBetweenPlaceholderAndCameraWithoutLosingOrRepeatingFrames) {
  const std::string clip = (dir_ / "numbered.avi").string();
  ASSERT_TRUE(WriteNumberedClip(clip));
  ASSERT_EQ(APP_DSHOW::AddFileCamera(clip), 1);
  // Chosen as the source device before the stream starts, so it is the camera opened on demand.
  Store("SourceDevice", RegValue::Sz(platform::ToUtf16(clip)));
  Store("StartDelay", RegValue::Dword(100000000));  // the mixing filter passes every frame as it comes

  OnDemandStream stream;
  SwitchRecord& record = stream.record;
  // At least five white frames arrive before the camera is asked for.
  ASSERT_TRUE(record.WaitFor(record.white, 5));
  EXPECT_EQ(record.camera, 0) << "the camera stays closed behind the placeholder";
  stream.Placeholder(false);
  // Back to the placeholder well within the clip's first pass.
  ASSERT_TRUE(record.WaitFor(record.camera, 10));
  stream.Placeholder(true);
  ASSERT_TRUE(record.WaitForMoreWhite(5));
  GstBus* bus = gst_element_get_bus(stream.pipeline);
  // Returns at once: this only checks that nothing ended the stream so far.
  GstMessage* ended = gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  gst_object_unref(bus);
  EXPECT_EQ(ended, nullptr) << "the stream goes on across both switches";
  if (ended) gst_message_unref(ended);
  // Stopping first means no handoff can still add frames while the vector is read below without
  // the lock.
  stream.Stop();

  const std::vector<Frame>& frames = record.frames;
  size_t at = 0;
  while (at < frames.size() && frames[at].b == 255) ++at;
  ASSERT_GE(at, 5u);
  ASSERT_LT(at, frames.size());
  // The camera's first frame is clip frame 0, level 20.
  EXPECT_EQ(frames[at].b, Level(0)) << "the camera's first frame comes first";
  int expected = 0, cameraFrames = 0;
  for (; at < frames.size() && frames[at].b != 255; ++at, ++cameraFrames) {
    // Camera frames follow the clip without gaps or repeats: the nth camera frame must have level
    // 20 + 2n.
    EXPECT_EQ(frames[at].b, Level(expected)) << "camera frame " << cameraFrames;
    EXPECT_EQ(frames[at].g, frames[at].b);
    ++expected;
  }
  EXPECT_GE(cameraFrames, 10);
  for (; at < frames.size(); ++at) EXPECT_EQ(frames[at].b, 255) << "no camera frame after the placeholder is back";
  // Time stamps must grow strictly across both switches.
  for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(frames[i].pts, frames[i - 1].pts) << i;
}

// The camera opened on demand but unusable at that moment (held by another
// program; here a listed file camera that will not play): the white-frame
// source stands in, and the user's choice is kept for the next reader.
TEST_F(VcamSource, CameraUnusableWhenOpenedOnDemandKeepsTheChoice) {
  const std::string clip = GreyCamera();
  // Overwrites the listed clip with text, so the camera stays listed but cannot play.
  std::ofstream(clip, std::ios::trunc) << "not a video";

  OnDemandStream stream;
  SwitchRecord& record = stream.record;
  ASSERT_TRUE(record.WaitFor(record.white, 3));
  stream.Placeholder(false);
  EXPECT_TRUE(record.WaitForMoreWhite(5)) << "the white-frame source stands in";
  stream.Stop();
  EXPECT_EQ(record.camera, 0);
  ASSERT_TRUE(Stored("SourceDevice"));
  // The stored source device is still the clip, unlike the missing camera above, whose choice was
  // emptied.
  EXPECT_EQ(Stored("SourceDevice")->text, platform::ToUtf16(clip));
}

TEST_F(VcamSource, DeviceMonitorListsTheVirtualCamera) {
  APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
  // Enumerate returns 1 here, after which the virtual camera must be found under its device path.
  ASSERT_EQ(devices.Enumerate(0), 1);
  const APP_DSHOW::Device* camera = devices.Lookup(kVirtualCameraDevicePath);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->Name(), "Lumetto Virtual Cam");
  APP_DSHOW::ElementRef element;
  // Binding the device yields an element made by the lumettovcamsrc factory, with the same long
  // name.
  ASSERT_EQ(camera->BindToFilter(element), 1);
  GstElementFactory* factory = gst_element_get_factory(element.get());
  EXPECT_STREQ(GST_OBJECT_NAME(factory), "lumettovcamsrc");
  EXPECT_STREQ(gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_LONGNAME), "Lumetto Virtual Cam");
}

}  // namespace
