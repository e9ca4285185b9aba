// The lumettomix element in a pipeline, through GstHarness.
#include <gst/check/gstharness.h>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../support/hostile_files.h"
#include "lumetto/mix_interfaces.h"
#include "motionfx/mixing_filter.h"
#include "platform/image_codec.h"
#include "platform/report.h"

namespace {

// Shared by Frame, by the pixel indexing and by Push's buffers. The caps string in Start spells 40
// and 30 out literally, so both must change together.
constexpr int kW = 40, kH = 30;

class LumettoMixTest : public ::testing::Test {
 protected:
  // Loads the element from the build's plugin folder once for the suite, before any harness parses
  // "lumettomix".
  static void SetUpTestSuite() {
    gst_init(nullptr, nullptr);
    gst_registry_scan_path(gst_registry_get(), LUMETTO_PLUGIN_DIR);
  }

  void SetUp() override {
    // Called before each test and again after each harness teardown in the loops below, so every
    // harness starts from the same first-frame state.
    MixingFilter::ResetFirstFrame();
    dir_ = std::filesystem::temp_directory_path() / ("lumettomix-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Loops tear down and null harness_ themselves, so this handles only the harness still open
    // when a test ends.
    if (harness_) gst_harness_teardown(harness_);
    std::filesystem::remove_all(dir_);
  }

  GstHarness* Start(const char* format, const char* properties = "") {
    // start-delay=0 removes the start delay under which early frames pass untouched.
    // EarlyFramesPassAndYuvIsRefused shows that delay at its default.
    harness_ = gst_harness_new_parse((std::string("lumettomix start-delay=0 median=false ") + properties).c_str());
    const std::string caps = std::string("video/x-raw,format=") + format + ",width=40,height=30,framerate=25/1";
    gst_harness_set_src_caps_str(harness_, caps.c_str());
    return harness_;
  }

  // A flat grey frame with a bright block in the middle when `person`.
  std::vector<uint8_t> Frame(int bpp, bool person) {
    // Every byte starts at 100. For a person, rows 5 to 24 and columns 10 to 19 get 220 in every
    // channel, so pixel (15, 15) lies inside the block.
    std::vector<uint8_t> frame(size_t(kW) * kH * bpp, 100);
    if (person)
      for (int y = 5; y < 25; ++y)
        for (int x = 10; x < 20; ++x) std::fill_n(&frame[(size_t(y) * kW + x) * bpp], bpp, uint8_t(220));
    return frame;
  }

  // Pushes one buffer and pulls one back, returning the whole output frame as bytes, so callers
  // can index any pixel or compare whole frames.
  std::vector<uint8_t> Push(const std::vector<uint8_t>& frame, GstClockTime pts) {
    GstBuffer* in = gst_buffer_new_memdup(frame.data(), frame.size());
    GST_BUFFER_PTS(in) = pts;
    GstBuffer* out = gst_harness_push_and_pull(harness_, in);
    EXPECT_NE(out, nullptr);
    std::vector<uint8_t> bytes(gst_buffer_get_size(out));
    gst_buffer_extract(out, 0, bytes.data(), bytes.size());
    gst_buffer_unref(out);
    return bytes;
  }

  // Each row is one BGRA pixel, so the PNG is 1 wide, rows.size() high and 4 bytes a pixel. It is
  // always written to the same path, replacing the previous picture.
  std::string Picture(std::vector<std::vector<uint8_t>> rows) {  // BGRA a row, top first, 1 pixel wide
    std::vector<uint8_t> px;
    for (const auto& row : rows) px.insert(px.end(), row.begin(), row.end());
    const std::string path = (dir_ / "picture.png").string();
    EXPECT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path, px.data(), 1, int(rows.size()), 4));
    return path;
  }

  GstHarness* harness_ = nullptr;
  std::filesystem::path dir_;
};

}  // namespace

TEST_F(LumettoMixTest, ReplacesTheSceneInBgrAndBgrx) {
  struct Case {
    const char* format;
    int bpp;
  };
  // Each format gets its own harness, torn down at the end of the iteration.
  for (auto [format, bpp] : {Case{"BGR", 3}, Case{"BGRx", 4}}) {
    // One pixel with B 0, G 255 and R 0. A replaced scene therefore shows 0 in byte 0 and 255 in
    // byte 1, while the block's 220 must survive at (15, 15).
    const std::string properties = "background-image=" + Picture({{0, 255, 0, 255}});
    Start(format, properties.c_str());
    // The first push has no block; the second, 40 ms later, adds it.
    Push(Frame(bpp, false), 0);
    const auto out = Push(Frame(bpp, true), 40 * GST_MSECOND);
    EXPECT_EQ(out[1], 255) << format << ": the scene is the picture";
    EXPECT_EQ(out[0], 0) << format;
    EXPECT_EQ(out[(size_t(15) * kW + 15) * bpp], 220) << format << ": the person stays";
    gst_harness_teardown(harness_);
    harness_ = nullptr;
    MixingFilter::ResetFirstFrame();
  }
}

TEST_F(LumettoMixTest, RowOrderDecidesWhichWayUpPicturesGo) {
  // Picture row 0 has R 255 and row 1 has B 255.
  const std::string picture = Picture({{0, 0, 255, 255}, {255, 0, 0, 255}});  // red above blue
  for (bool bottomUp : {false, true}) {
    const std::string properties = "background-image=" + picture + (bottomUp ? " bottom-up=true" : "");
    Start("BGR", properties.c_str());
    Push(Frame(3, false), 0);
    const auto out = Push(Frame(3, true), 40 * GST_MSECOND);
    // Row 0 in memory is the top of a top-down frame and the bottom of a bottom-up one.
    EXPECT_EQ(out[2], bottomUp ? 0 : 255) << (bottomUp ? "bottom-up" : "top-down");
    // Top-down, memory row 0 gets the red row, whose blue byte is 0. Bottom-up it gets the blue
    // row, so byte 0 is 255.
    EXPECT_EQ(out[0], bottomUp ? 255 : 0);
    gst_harness_teardown(harness_);
    harness_ = nullptr;
    MixingFilter::ResetFirstFrame();
  }
}

TEST_F(LumettoMixTest, PicturesAndMoviesThatCannotLoadAreReportedWhileFramesFlow) {
  std::vector<std::pair<std::string, std::string>> reports;  // caption, text
  // Replaces the process-wide report sink with one that records caption and text. The previous
  // sink is put back at the end of the test.
  const auto previous = platform::SetReportSink(
      [&](const std::string& text, const std::string& caption) { reports.emplace_back(caption, text); });
  const std::string dir = dir_.string();
  // Directories with picture and movie names, so loading meets a folder rather than a file.
  std::filesystem::create_directories(dir_ / "folder.png");
  std::filesystem::create_directories(dir_ / "folder.swf");
  // Named pipes with picture and movie names; the picture case expects the report to say "is a
  // FIFO".
  test_support::WaitingFifo picturePipe(dir + "/pipe.png"), moviePipe(dir + "/pipe.swf");
  // The headers claim sizes the loader must refuse as "picture too large".
  test_support::WriteBytes(dir + "/huge.jpg", test_support::ProgressiveJpegClaiming(65000, 65000));
  test_support::WriteBytes(dir + "/huge.png", test_support::PngClaiming(16384, 16384));
  // Five bytes of text, which are neither PNG nor JPEG.
  test_support::WriteBytes(dir + "/text.png", {'h', 'e', 'l', 'l', 'o'});
  struct Case {
    std::string property;
    const char* caption;
    const char* says;
  };
  const Case cases[] = {
      {"background-image=" + dir + "/missing.png", "LoadImage", "No such file"},
      {"background-image=" + dir + "/folder.png", "LoadImage", "is a folder"},
      {"background-image=" + dir + "/pipe.png", "LoadImage", "is a FIFO"},
      {"background-image=" + dir + "/text.png", "LoadImage", "not a PNG or JPEG picture"},
      {"background-image=" + dir + "/huge.jpg", "LoadImage", "picture too large"},
      {"skin-image=" + dir + "/huge.png", "LoadImage", "picture too large"},
      {"background-movie=" + dir + "/folder.swf", "LoadMovie", "folder.swf"},
      {"foreground-movie=" + dir + "/pipe.swf", "LoadMovie", "pipe.swf"},
  };
  for (const auto& c : cases) {
    reports.clear();
    Start("BGR", c.property.c_str());
    const auto still = Frame(3, false), person = Frame(3, true);
    // Output equal to input shows that a failed load leaves frames untouched and flowing.
    EXPECT_EQ(Push(still, 0), still) << c.property;
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Push(person, i * 40 * GST_MSECOND), person) << c.property << ": frame " << i;
    // Four frames must yield exactly one report, so a failure is not reported again for each
    // frame.
    ASSERT_EQ(reports.size(), 1u) << c.property;
    EXPECT_EQ(reports[0].first, c.caption);
    EXPECT_NE(reports[0].second.find(c.says), std::string::npos) << reports[0].second;
    gst_harness_teardown(harness_);
    harness_ = nullptr;
    MixingFilter::ResetFirstFrame();
  }
  platform::SetReportSink(previous);
}

TEST_F(LumettoMixTest, EarlyFramesPassAndYuvIsRefused) {
  // Without start-delay the default applies. The frame at 1 s falls within it and passes unchanged
  // even though the picture does not exist.
  harness_ = gst_harness_new_parse("lumettomix background-image=/nonexistent.png");
  gst_harness_set_src_caps_str(harness_, "video/x-raw,format=BGR,width=40,height=30,framerate=25/1");
  const auto frame = Frame(3, true);
  EXPECT_EQ(Push(frame, GST_SECOND), frame) << "within the default start delay of 2 s";
  gst_harness_teardown(harness_);

  harness_ = gst_harness_new("lumettomix");
  gst_harness_set_src_caps_str(harness_, "video/x-raw,format=I420,width=40,height=30,framerate=25/1");
  // I420 takes 1.5 bytes a pixel: 40*30*3/2 = 1800 bytes.
  std::vector<uint8_t> yuv(40 * 30 * 3 / 2, 0);
  // The element cannot accept I420 caps, so the push fails negotiation instead of producing a
  // frame.
  EXPECT_EQ(gst_harness_push(harness_, gst_buffer_new_memdup(yuv.data(), yuv.size())), GST_FLOW_NOT_NEGOTIATED);
}

// Values set in the parse string must read back through the interfaces, and a change made through
// an interface must show in the element's property. Both paths therefore act on one record.
TEST_F(LumettoMixTest, PropertiesAndInterfacesAreOneRecord) {
  // An edge width is a byte in the record: the element takes all of it.
  Start("BGR", "ranges=5 threshold=30 internal-edge=200 forget=20.5");
  GstElement* element = gst_harness_find_element(harness_, "lumettomix");
  ASSERT_NE(element, nullptr);
  // The interfaces are reached through object data that the element stores under
  // kMixInterfacesDataKey.
  const auto* filter = static_cast<const MixInterfaces*>(g_object_get_data(G_OBJECT(element), kMixInterfacesDataKey));
  ASSERT_NE(filter, nullptr);
  CorrectionParams c;
  DetectorParams d;
  MixParams m;
  filter->correction->GetCorrectionParams(&c);
  filter->detector->GetDetectorParams(&d);
  filter->mix->GetMixParams(&m);
  EXPECT_EQ(c.numberOfRanges, 5);
  EXPECT_EQ(d.pixelDiffThreshold, 30);
  EXPECT_EQ(d.forgetTime, 20.5);
  EXPECT_EQ(m.internalEdgeWidth, 200);
  c.bypass = 1;
  filter->correction->SetCorrectionParams(&c);
  gboolean bypass = FALSE;
  g_object_get(element, "bypass", &bypass, nullptr);
  EXPECT_TRUE(bypass);
  // gst_harness_find_element returns a new reference, dropped here.
  gst_object_unref(element);
}

namespace {

// Reads a property as a double if it holds one, and otherwise as an unsigned int, so one helper
// covers the double fields and the byte-sized edge widths.
double GetNumber(GstElement* element, const char* name) {
  GValue value = G_VALUE_INIT;
  g_object_get_property(G_OBJECT(element), name, &value);
  const double v = G_VALUE_HOLDS_DOUBLE(&value) ? g_value_get_double(&value) : g_value_get_uint(&value);
  g_value_unset(&value);
  return v;
}

// Non-double values are reduced modulo 256, as a one-byte field would hold them: 255 + 1 becomes
// 0.
void SetNumber(GstElement* element, const char* name, double v) {
  if (G_PARAM_SPEC_VALUE_TYPE(g_object_class_find_property(G_OBJECT_GET_CLASS(element), name)) == G_TYPE_DOUBLE)
    g_object_set(element, name, v, nullptr);
  else g_object_set(element, name, guint(v) % 256, nullptr);
}

}  // namespace

// Each thread steps a field of its own, so each field's last value is known;
// a setter that wrote back a stale copy of the record would undo steps of
// the other thread.
TEST_F(LumettoMixTest, TwoThreadsSettingFieldsOfOneRecordLoseNoUpdate) {
  struct Pair {
    const char* first;
    const char* second;
    double step;
  };
  constexpr int kSteps = 20000;
  GstElement* element = gst_element_factory_make("lumettomix", nullptr);
  ASSERT_NE(element, nullptr);
  // Each pair puts two fields within reach of two threads. Steps of 1/256, 0.5 and 1 are exact in
  // binary, so the sums can be compared with EXPECT_EQ.
  for (const Pair& pair : {Pair{"forget", "min-area", 1.0 / 256}, Pair{"start-delay", "corr-diff", 0.5},
                           Pair{"internal-edge", "external-edge", 1}}) {
    const double first = GetNumber(element, pair.first), second = GetNumber(element, pair.second);
    auto stepper = [&](const char* name) {
      // Only this thread touches its field, so without lost updates its final value is the start
      // plus kSteps steps.
      for (int i = 0; i < kSteps; ++i) SetNumber(element, name, GetNumber(element, name) + pair.step);
    };
    std::thread a(stepper, pair.first), b(stepper, pair.second);
    a.join();
    b.join();
    // Edge widths wrap at 256: starting from 10, 20000 steps of 1 end at 20010 % 256 = 42.
    const bool bytes = std::string(pair.first).ends_with("edge");
    auto expected = [&](double start) {
      const double end = start + kSteps * pair.step;
      return bytes ? double(int(end) % 256) : end;
    };
    EXPECT_EQ(GetNumber(element, pair.first), expected(first)) << pair.first;
    EXPECT_EQ(GetNumber(element, pair.second), expected(second)) << pair.second;
  }
  gst_object_unref(element);
}

TEST_F(LumettoMixTest, PluginCarriesTheProjectVersionAndADebugCategory) {
  GstPlugin* plugin = gst_registry_find_plugin(gst_registry_get(), "lumettomix");
  ASSERT_NE(plugin, nullptr);
  gst_plugin_load(plugin);
  // LUMETTO_VERSION comes from the build, so the plugin must report the project's own version.
  EXPECT_STREQ(gst_plugin_get_version(plugin), LUMETTO_VERSION);
  gst_object_unref(plugin);
  bool found = false;
  // Every registered debug category is searched by name. Only the list is freed, since the
  // categories remain GStreamer's.
  GSList* categories = gst_debug_get_all_categories();
  for (GSList* c = categories; c; c = c->next)
    found |= std::string(gst_debug_category_get_name(static_cast<GstDebugCategory*>(c->data))) == "lumettomix";
  g_slist_free(categories);
  EXPECT_TRUE(found) << "GST_DEBUG=lumetto*:5 shows the element";
}
