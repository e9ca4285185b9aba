// The virtual camera's internal elements in real pipelines.
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "built_in_caps.h"
#include "camera_clock.h"
#include "camsource/dump_log.h"
#include "dump_sink.h"
#include "pipeline_run/pipeline_run.h"
#include "platform/report.h"
#include "platform/utf.h"
#include "video_caps.h"
#include "white_source.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Each test gets a fresh temporary folder. The dump log is one log for the whole process, so it is
// closed before and after every test; otherwise a log opened by one test would still receive
// records in the next.
class Elements : public testing::Test {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
  void SetUp() override {
    char tmpl[] = "/tmp/camsource-elements-XXXXXX";
    // mkdtemp fills in the XXXXXX in place, which is why the template is a writable array and not
    // a string literal.
    dir_ = mkdtemp(tmpl);
    dump_log::Close();
  }
  void TearDown() override {
    dump_log::Close();
    fs::remove_all(dir_);
  }
  std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
};

// Filled by OnHandoff as frames reach the fakesink. caps holds a reference of its own, which the
// test must release with gst_caps_unref.
struct Frames {
  std::vector<GstClockTime> pts;
  bool allWhite = true;
  GstCaps* caps = nullptr;
};

// Records each buffer's timestamp and scans its mapped bytes. The scan stops at the first byte
// that is not 0xFF, and once one is found allWhite stays false for the rest of the run.
void OnHandoff(GstElement* sink, GstBuffer* buffer, GstPad* pad, gpointer data) {
  auto* frames = static_cast<Frames*>(data);
  frames->pts.push_back(GST_BUFFER_PTS(buffer));
  GstMapInfo map;
  gst_buffer_map(buffer, &map, GST_MAP_READ);
  for (gsize i = 0; i < map.size; ++i)
    if (map.data[i] != 0xFF) {
      frames->allWhite = false;
      break;
    }
  gst_buffer_unmap(buffer, &map);
  // Only the first buffer's caps are kept; later buffers leave the field alone, so no reference is
  // taken twice.
  if (!frames->caps) frames->caps = gst_pad_get_current_caps(pad);
}

// Runs the white source into a fakesink through an optional caps filter.
Frames RunWhite(const char* filter, int buffers) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* source = WhiteSourceNew();
  g_object_set(source, "num-buffers", buffers, nullptr);
  GstElement* capsfilter = gst_element_factory_make("capsfilter", nullptr);
  // With no filter, the capsfilter's caps are left unset and the source settles on its initial
  // format.
  if (filter) {
    GstCaps* caps = gst_caps_from_string(filter);
    g_object_set(capsfilter, "caps", caps, nullptr);
    gst_caps_unref(caps);
  }
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  Frames frames;
  // Handoffs must be switched on for the handoff signal to fire. sync FALSE lets the frames run as
  // fast as they are made instead of in real time.
  g_object_set(sink, "signal-handoffs", TRUE, "sync", FALSE, nullptr);
  g_signal_connect(sink, "handoff", G_CALLBACK(OnHandoff), &frames);
  gst_bin_add_many(GST_BIN(pipeline), source, capsfilter, sink, nullptr);
  EXPECT_TRUE(gst_element_link_many(source, capsfilter, sink, nullptr));
  EXPECT_EQ(pipeline_run::PlayToEnd(pipeline), GST_MESSAGE_EOS);
  return frames;
}

TEST_F(Elements, WhiteSourceOffersTheBuiltInFormatsAndStampsRunningTime) {
  GstElement* source = GST_ELEMENT(gst_object_ref_sink(WhiteSourceNew()));
  ExpectBuiltInFormats(source);
  EXPECT_TRUE(IsWhiteSource(source));
  gst_object_unref(source);

  Frames initial = RunWhite(nullptr, 5);
  ASSERT_EQ(initial.pts.size(), 5u);
  EXPECT_EQ(FormatOf(initial.caps), BuiltInFormat(kInitialFormatPosition)) << "320 x 240, 24 bits, 15 fps";
  // At 15 fps each frame is 666666 hundred-nanosecond units, 66,666,600 ns, so frame 2 is stamped
  // 133,333,200 ns.
  for (size_t i = 0; i < initial.pts.size(); ++i) EXPECT_EQ(initial.pts[i], i * 666666 * 100);
  EXPECT_TRUE(initial.allWhite);
  gst_caps_unref(initial.caps);

  Frames wide = RunWhite("video/x-raw,format=BGRx,width=640,height=480,framerate=10/1", 3);
  ASSERT_EQ(wide.pts.size(), 3u);
  // 1000000 is the 10 fps interval in the same 100 ns units as the 666666 used for 15 fps.
  EXPECT_EQ(FormatOf(wide.caps), (VideoFormat{640, 480, 32, 1000000, 10}));
  EXPECT_TRUE(wide.allWhite) << "alpha is 255 too";
  // At 10 fps the interval is exactly 100 ms, so the third frame lands on 200 ms with no rounding.
  EXPECT_EQ(wide.pts[2], 2 * GST_SECOND / 10);
  gst_caps_unref(wide.caps);
}

TEST_F(Elements, DumpSinkHoldsEachBufferUntilTheOutputTakesIt) {
  FrameExchange exchange;
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* source = WhiteSourceNew();
  g_object_set(source, "num-buffers", 20, nullptr);
  // The sink passes each buffer through the exchange, and false leaves its text dump off.
  GstElement* sink = DumpSinkNew(&exchange, false);
  g_object_set(sink, "sync", FALSE, nullptr);
  EXPECT_STREQ(GST_ELEMENT_NAME(sink), "Dump Renderer");
  gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
  ASSERT_TRUE(gst_element_link(source, sink));
  gst_element_set_state(pipeline, GST_STATE_PLAYING);

  std::vector<GstClockTime> taken;
  while (taken.size() < 20) {
    // The callback takes a reference on the sample before NextSample hands it out, so the test
    // owns one reference and must drop it.
    auto* buffer = static_cast<GstBuffer*>(
        exchange.NextSample(5000ms, [](void* b) { gst_buffer_ref(static_cast<GstBuffer*>(b)); }));
    ASSERT_NE(buffer, nullptr) << "after " << taken.size();
    taken.push_back(GST_BUFFER_PTS(buffer));
    // Our reference and the sink's: the sink still waits on this buffer.
    EXPECT_GE(GST_MINI_OBJECT_REFCOUNT_VALUE(buffer), 2);
    gst_buffer_unref(buffer);
  }
  exchange.NextSample(10ms, [](void* b) { gst_buffer_ref(static_cast<GstBuffer*>(b)); });
  GstMessage* msg = gst_bus_timed_pop_filtered(gst_element_get_bus(pipeline), 5 * GST_SECOND, GST_MESSAGE_EOS);
  EXPECT_NE(msg, nullptr);
  if (msg) gst_message_unref(msg);
  // The same 66,666,600 ns spacing as the white source alone shows that none of the 20 buffers was
  // skipped or stamped again.
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i * 66666600) << i;
  // The exchange is stopped before the NULL state so that a sink still waiting for its buffer to
  // be taken is let go.
  exchange.Stop();
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

TEST_F(Elements, DumpFileNamesAndTheSharedLog) {
  // Neither sink is ever added to a bin, so the floating references are sunk and released by hand.
  GstElement* first = GST_ELEMENT(gst_object_ref_sink(DumpSinkNew(nullptr, true)));
  GstElement* second = GST_ELEMENT(gst_object_ref_sink(DumpSinkNew(nullptr, true)));
  EXPECT_EQ(DumpSinkSetFileName(first, nullptr), E_POINTER);
  const std::u16string longName(261, u'a');
  // A name of 261 characters is refused with 206, and no log is opened.
  EXPECT_EQ(DumpSinkSetFileName(first, longName.c_str()), 206);
  EXPECT_FALSE(dump_log::IsOpen());
  EXPECT_EQ(DumpSinkSetFileName(first, u""), 123);
  // When the folder is missing, the failed open's errno comes back ORed into 0x80070000.
  EXPECT_EQ(DumpSinkSetFileName(first, platform::ToUtf16((dir_ / "none/x.log").string()).c_str()),
            int32_t(0x80070000 | ENOENT));

  const fs::path log = dir_ / "dump.log", other = dir_ / "other.log";
  std::ofstream(log) << "earlier run\r\n";
  ASSERT_EQ(DumpSinkSetFileName(first, platform::ToUtf16(log.string()).c_str()), S_OK);
  EXPECT_EQ(DumpSinkGetCurFile(first), platform::ToUtf16(log.string()));
  ASSERT_EQ(DumpSinkSetFileName(second, platform::ToUtf16(other.string()).c_str()), S_OK) << "already open";
  // Each sink reports the name it was given, even though the shared log stays on the first file.
  EXPECT_EQ(DumpSinkGetCurFile(second), platform::ToUtf16(other.string()));
  EXPECT_FALSE(fs::exists(other)) << "the process keeps writing to the first log";
  gst_object_unref(first);
  gst_object_unref(second);
}

// Runs a few white frames through dump sinks with the given switch.
void RunDump(bool dump, int buffers) {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  GstElement* source = WhiteSourceNew();
  g_object_set(source, "num-buffers", buffers, nullptr);
  GstElement* sink = DumpSinkNew(nullptr, dump);
  g_object_set(sink, "sync", FALSE, nullptr);
  gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
  gst_element_link(source, sink);
  // A five second limit ends the run even if end-of-stream never comes, and the result is not
  // checked.
  pipeline_run::PlayToEnd(pipeline, 5 * GST_SECOND);
}

TEST_F(Elements, TextDumpWritesOneRecordPerSampleOnlyWhenSwitchedOn) {
  const fs::path log = dir_ / "dump.log";
  // Both runs below write into this one open log, so whatever the first run writes stays in the
  // file for the second check.
  ASSERT_EQ(dump_log::Open(platform::ToUtf16(log.string())), S_OK);
  RunDump(false, 3);
  EXPECT_EQ(ReadFile(log), "") << "switched off, as the capture graph creates it";
  RunDump(true, 3);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("\r\n\r\n=========== Sample 0x"), std::string::npos);
  EXPECT_NE(text.find("No. 3 (System time - "), std::string::npos);
  // Three buffers give records up to No. 3 and no No. 4; none of them came from the run with the
  // switch off.
  EXPECT_EQ(text.find("No. 4 "), std::string::npos);
  // Each line is checked against a worked value. The second sample starts at 66,666,600 ns, shown
  // as 66ms, and ends at 133,333,200 ns, shown as 133ms. A 320 x 240 frame at 3 bytes per pixel is
  // 230400 bytes.
  for (const char* line :
       {"\r\n   Sample start time (66ms)\r\n", "\r\n   Sample end time (133ms)\r\n", "\r\n   Sync point (1)\r\n",
        "\r\n   Actual data length (230400)\r\n", "\r\n   Type changed (1)\r\n", "\r\n   Type changed (0)\r\n",
        "\r\n   Supports IMediaSample2 Interface (NO)\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_F(Elements, FullDiskStopsTheDumpWithOneReport) {
  std::vector<std::string> reports;
  // The previous report sink is returned and put back afterwards, so reports from other tests
  // still go where they did.
  auto previous = platform::SetReportSink(
      [&](const std::string& text, const std::string& caption) { reports.push_back(caption + ": " + text); });
  // /dev/full opens without error, but every write to it fails with ENOSPC.
  ASSERT_EQ(dump_log::Open(u"/dev/full"), S_OK);
  DumpRecord record;
  EXPECT_EQ(dump_log::Write(record), int32_t(0x80070000 | ENOSPC));
  EXPECT_EQ(dump_log::Write(record), int32_t(0x80070000 | ENOSPC));
  platform::SetReportSink(previous);
  // The two writes both fail, yet they produce only one report.
  ASSERT_EQ(reports.size(), 1u);
  // rfind from position 0 checks that the caption and text begin the report.
  EXPECT_EQ(reports[0].rfind("Dump Filter failure: The disk containing dump file has run out of space", 0), 0u);
}

TEST_F(Elements, ClockCountsDeliveredFrames) {
  GstClock* clock = CameraClockNew();
  EXPECT_STREQ(GST_OBJECT_NAME(clock), "Lumetto Clock");
  CameraClockAdvance(clock, 12345);
  // Reset throws away the earlier 12345, so the time is only 30 × 66,666,600 = 1,999,998,000 ns.
  CameraClockReset(clock);
  for (int i = 0; i < 30; ++i) CameraClockAdvance(clock, 666666 * 100);
  EXPECT_EQ(gst_clock_get_internal_time(clock), GstClockTime(30) * 666666 * 100);
  gst_object_unref(clock);
}

// A wait for a time the frames have not reached ends anyway: when the frames
// reach it, when as much real time has passed, or when it is unscheduled.
TEST_F(Elements, ClockWaitsAheadOfTheFramesEnd) {
  GstClock* clock = CameraClockNew();
  CameraClockAdvance(clock, GST_SECOND);
  auto wait = [&](GstClockTime at) {
    GstClockID id = gst_clock_new_single_shot_id(clock, at);
    const GstClockReturn result = gst_clock_id_wait(id, nullptr);
    gst_clock_id_unref(id);
    return result;
  };
  EXPECT_EQ(wait(GST_SECOND / 2), GST_CLOCK_EARLY) << "already past";
  EXPECT_EQ(wait(GST_SECOND + GST_MSECOND), GST_CLOCK_OK) << "one millisecond of real time";

  GstClockReturn reached = GST_CLOCK_ERROR;
  // The target is 3602 s while the frames stand at 1 s. Real time would take an hour to get there,
  // so only the advance of 3601 s can end this wait promptly.
  std::thread framesReachIt([&] { reached = wait(2 * GST_SECOND + 3600 * GST_SECOND); });
  CameraClockAdvance(clock, GST_SECOND + 3600 * GST_SECOND);
  framesReachIt.join();
  EXPECT_EQ(reached, GST_CLOCK_OK);

  // The wait for 14400 s can end only through unscheduling from the main thread.
  GstClockID far = gst_clock_new_single_shot_id(clock, 7200 * GST_SECOND * 2);
  GstClockReturn unscheduled = GST_CLOCK_ERROR;
  std::thread flushed([&] { unscheduled = gst_clock_id_wait(far, nullptr); });
  gst_clock_id_unschedule(far);
  flushed.join();
  EXPECT_EQ(unscheduled, GST_CLOCK_UNSCHEDULED);
  gst_clock_id_unref(far);
  gst_object_unref(clock);
}

}  // namespace
