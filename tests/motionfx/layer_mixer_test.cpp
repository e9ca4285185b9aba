/*
 * Tests LayerMixer, which lays background, skin and foreground pictures or movies around the
 * person that the mask cuts out of the camera frame. Files are written to a per-process temporary
 * folder by the fixture's Picture and Movie helpers, and paths reach the mixer through the
 * char16_t fields of MixParams. Images load when SetParams is called. Movies are checked by
 * MovieLoaded after Start and unload on Stop. Load and frame errors are captured through the
 * platform report sink, and RenderMix writes nothing before Start.
 */
#include "motionfx/layer_mixer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/hostile_files.h"
#include "platform/image_codec.h"
#include "platform/report.h"
#include "swf_writer.h"

namespace fs = std::filesystem;

namespace {

// The shared frame for Mix is 4 x 2, so the default mask is eight bytes.
constexpr int kW = 4, kH = 2;

// Reports raised while a test runs.
struct Reports {
  // Pairs are stored caption first, although the sink is called with the text first.
  std::vector<std::pair<std::string, std::string>> seen;  // caption, text
  platform::ReportSink previous;
  // Installs a capturing sink and restores the previous one on destruction, so each Reports must
  // be destroyed in reverse order of creation.
  Reports() {
    previous = platform::SetReportSink(
        [this](const std::string& text, const std::string& caption) { seen.emplace_back(caption, text); });
  }
  ~Reports() { platform::SetReportSink(previous); }
};

class LayerMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes apart; SetUp recreates the folder and TearDown
    // deletes it for each test.
    dir_ = fs::temp_directory_path() / ("lumetto-mixer-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A picture of `rows` (top first), one BGRA colour a row, 2 pixels wide.
  std::string Picture(const std::string& name, std::vector<std::vector<uint8_t>> rows) {
    // Each entry of rows must be four BGRA bytes; it is repeated for both pixels of its row, and
    // the picture is rows.size() high.
    std::vector<uint8_t> px;
    for (const auto& colour : rows)
      for (int x = 0; x < 2; ++x) px.insert(px.end(), colour.begin(), colour.end());
    const std::string path = (dir_ / name).string();
    EXPECT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path, px.data(), 2, int(rows.size()), 8));
    return path;
  }

  std::string Movie(const std::string& name) {
    // A red square over the right half of a 40 x 20 stage.
    swfwriter::Writer w(8, 40, 20, 30);
    swfwriter::Fill red;
    red.color = {255, 0, 0, 255};
    swfwriter::Place square;
    // The rectangle starts at x = 20 and is 20 wide, so it covers the right half of the 40-wide
    // stage.
    square.id = w.Shape({swfwriter::Path::Rect(20, 0, 20, 20)}, red);
    w.PlaceObject(1, square);
    w.ShowFrame();
    const auto bytes = w.Finish(false);
    const std::string path = (dir_ / name).string();
    // The file is written raw, with no check on fopen or fwrite.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  // Widens each byte to one char16_t without decoding UTF-8. It keeps at most kPathLength - 1
  // characters and always writes the terminating zero.
  static void SetPath(char16_t* field, const std::string& path) {
    size_t i = 0;
    for (; i < path.size() && i + 1 < MixParams::kPathLength; ++i) field[i] = char16_t(uint8_t(path[i]));
    field[i] = 0;
  }

  // A camera frame of grey 200 and a mask with the person in the left half.
  std::vector<uint8_t> Mix(LayerMixer& mixer, int bpp, std::vector<uint8_t> mask = {}) {
    const std::vector<uint8_t> camera(size_t(kW) * kH * bpp, 200);
    // Each row of four is 255, 255, 0, 0: the person fills columns 0 and 1.
    if (mask.empty()) mask = {255, 255, 0, 0, 255, 255, 0, 0};
    // Filled with 1 so that an output RenderMix never wrote can be detected.
    std::vector<uint8_t> out(camera.size(), 1);
    // The last four arguments are the object box (left, top, right, bottom) used by the cursor
    // test; -1 means no box.
    mixer.RenderMix(camera.data(), mask.data(), out.data(), out.size(), kW, kH, -1, -1, -1, -1, -1, -1);
    return out;
  }

  fs::path dir_;
};

}  // namespace

// Before Start, RenderMix leaves the output alone. After Start with no layers, the camera frame
// passes through whole, fourth byte included.
TEST_F(LayerMixerTest, NothingConfiguredGivesTheCameraFrame) {
  LayerMixer mixer;
  EXPECT_EQ(Mix(mixer, 3), std::vector<uint8_t>(kW * kH * 3, 1)) << "not running: the output is left alone";
  mixer.Start();
  for (int bpp : {3, 4}) EXPECT_EQ(Mix(mixer, bpp), std::vector<uint8_t>(size_t(kW) * kH * bpp, 200));
}

TEST_F(LayerMixerTest, BackgroundPictureBehindTheHardEdgedPerson) {
  for (auto order : {LayerMixer::RowOrder::kBottomUp, LayerMixer::RowOrder::kTopDown}) {
    LayerMixer mixer;
    mixer.SetRowOrder(order);
    MixParams p;
    // Top row blue, bottom row red (BGRA).
    SetPath(p.backgroundImage, Picture("bg.png", {{255, 0, 0, 255}, {0, 0, 255, 255}}));
    mixer.SetParams(p);
    // Images load during SetParams, before Start.
    ASSERT_TRUE(mixer.ImageLoaded(LayerMixer::kBackground));
    mixer.Start();
    const auto out = Mix(mixer, 3);
    // Person (left half) from the camera; the rest from the picture, the
    // picture's top row where the frame keeps its top row.
    const bool bottomUp = order == LayerMixer::RowOrder::kBottomUp;
    const std::vector<uint8_t> firstRowBackground =
        bottomUp ? std::vector<uint8_t>{0, 0, 255} : std::vector<uint8_t>{255, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 3), (std::vector<uint8_t>{200, 200, 200}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 9, out.begin() + 12), firstRowBackground)
        << (bottomUp ? "bottom-up" : "top-down");
  }
}

// The skin layer only affects the person pixels, over a black background.
TEST_F(LayerMixerTest, TranslucentSkinLetsTheBackgroundThrough) {
  LayerMixer mixer;
  MixParams p;
  SetPath(p.backgroundImage, Picture("bg.png", {{0, 0, 0, 255}, {0, 0, 0, 255}}));
  SetPath(p.skinImage, Picture("skin.png", {{0, 255, 0, 128}, {0, 255, 0, 128}}));
  mixer.SetParams(p);
  mixer.Start();
  const auto out = Mix(mixer, 3);
  // Person pixel: black background, then green at alpha 128 x mask 255.
  EXPECT_EQ(out[0], 0);
  // Green at alpha 128 with mask 255 gives 255 * 128 * 255 / 65025 = 128.
  EXPECT_EQ(out[1], 255 * 128 * 255 / 65025);
  EXPECT_EQ(out[9 + 1], 0) << "outside the person the skin does not show";
}

TEST_F(LayerMixerTest, MoviesLoadAndRefuseWhatIsNoMovie) {
  Reports reports;
  LayerMixer mixer;
  MixParams p;
  // The leading and trailing spaces go around a non-SWF name; the expected report shows the name
  // trimmed.
  SetPath(p.foregroundMovie, "  picture.png ");
  SetPath(p.skinMovie, (dir_ / "missing.SWF").string());
  SetPath(p.backgroundMovie, Movie("frame.SwF"));
  mixer.SetParams(p);
  mixer.Start();
  EXPECT_FALSE(mixer.MovieLoaded(LayerMixer::kForeground));
  EXPECT_FALSE(mixer.MovieLoaded(LayerMixer::kSkin));
  ASSERT_TRUE(mixer.MovieLoaded(LayerMixer::kBackground)) << "the extension test ignores case";
  // Exactly two reports, foreground first, then the missing skin movie; the loaded background
  // raises none.
  ASSERT_EQ(reports.seen.size(), 2u);
  EXPECT_EQ(reports.seen[0],
            (std::pair<std::string, std::string>{"LoadMovie", "picture.png is NOT swf\next=\".png\" "}));
  EXPECT_EQ(reports.seen[1].first, "LoadMovie");
  EXPECT_EQ(reports.seen[1].second, "Can't load movie file: \n" + (dir_ / "missing.SWF").string());
  const MixParams after = mixer.GetParams();
  EXPECT_EQ(after.skinMovie[0], 0) << "a movie that fails to load is forgotten";
  // A path refused for its extension keeps its untrimmed text, while a file that fails to load is
  // cleared.
  EXPECT_EQ(after.foregroundMovie[0], u' ') << "a path that is no movie stays";

  // The movie's right half (red) replaces the background; the person stays.
  const auto out = Mix(mixer, 4);
  // Person pixel 0 keeps the camera's grey in all four bytes.
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{200, 200, 200, 200}));
  // Pixel 3 (bytes 12..15) lies under the movie's red half: red in BGR order, with the camera's
  // fourth byte kept.
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 12, out.begin() + 16), (std::vector<uint8_t>{0, 0, 255, 200}));
  mixer.Stop();
  // Stop unloads movies, so MovieLoaded turns false.
  EXPECT_FALSE(mixer.MovieLoaded(LayerMixer::kBackground));
}

TEST_F(LayerMixerTest, PicturesThatCannotBeLoadedAreReportedAndLeftOut) {
  // A folder and a FIFO get picture extensions, so the extension alone cannot be the reason they
  // are refused.
  fs::create_directories(dir_ / "folder.png");
  test_support::WaitingFifo fifo((dir_ / "fifo.png").string());
  // A progressive JPEG header that claims 65000 x 65000 pixels must be turned down as too large.
  test_support::WriteBytes((dir_ / "huge.jpg").string(), test_support::ProgressiveJpegClaiming(65000, 65000));
  test_support::WriteBytes((dir_ / "text.png").string(), {'h', 'e', 'l', 'l', 'o'});
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {(dir_ / "missing.png").string(), "No such file"},
      {(dir_ / "folder.png").string(), "is a folder"},
      {fifo.Path(), "is a FIFO"},
      {(dir_ / "text.png").string(), "not a PNG or JPEG picture"},
      {(dir_ / "huge.jpg").string(), "picture too large"},
  };
  for (const auto& c : cases) {
    Reports reports;
    LayerMixer mixer;
    MixParams p;
    SetPath(p.backgroundImage, c.path);
    mixer.SetParams(p);
    EXPECT_FALSE(mixer.ImageLoaded(LayerMixer::kBackground)) << c.path;
    ASSERT_EQ(reports.seen.size(), 1u) << c.path;
    EXPECT_EQ(reports.seen[0].first, "LoadImage");
    const std::string expected = "Can't load image file: \n" + c.path + ": " + c.says;
    // Only the prefix is compared, so the report may carry more detail after the reason.
    EXPECT_EQ(reports.seen[0].second.substr(0, expected.size()), expected);
    mixer.Start();
    // Each failed picture is left out of the mix, so the frame after Start is the camera's grey
    // 200 everywhere.
    EXPECT_EQ(Mix(mixer, 3), std::vector<uint8_t>(kW * kH * 3, 200)) << c.path << ": the camera frame, unharmed";
  }
}

TEST_F(LayerMixerTest, BadFramesAreReported) {
  Reports reports;
  LayerMixer mixer;
  mixer.Start();
  std::vector<uint8_t> out(24, 1), mask(8, 0);
  // The output buffer is also passed as the camera frame; with width 0 nothing must be written.
  mixer.RenderMix(out.data(), mask.data(), out.data(), out.size(), 0, 2, -1, -1, -1, -1, -1, -1);
  mixer.RenderMix(nullptr, mask.data(), out.data(), out.size(), 4, 2, -1, -1, -1, -1, -1, -1);
  ASSERT_EQ(reports.seen.size(), 2u);
  EXPECT_EQ(reports.seen[0], (std::pair<std::string, std::string>{"RenderMix", "width=0, height=2"}));
  EXPECT_EQ(reports.seen[1].first, "RenderMix");
  // rfind at position 0 checks that the text starts with "pImg=".
  EXPECT_EQ(reports.seen[1].second.rfind("pImg=", 0), 0u);
  // Neither bad call touched the output.
  EXPECT_EQ(out, std::vector<uint8_t>(24, 1));
}

TEST_F(LayerMixerTest, RelativeMoviePathsComeFromTheCurrentFolderByName) {
  Movie("frame.swf");
  const fs::path before = fs::current_path();
  // Changes the process's current folder; it is restored at the end, and only EXPECTs come before
  // that line, so the restore always runs.
  fs::current_path(dir_);
  LayerMixer mixer;
  MixParams p;
  // Only the file name is used, and it is found in the current folder, where Movie wrote it.
  SetPath(p.foregroundMovie, "elsewhere/frame.swf");  // the folder part is dropped
  mixer.SetParams(p);
  mixer.Start();
  EXPECT_TRUE(mixer.MovieLoaded(LayerMixer::kForeground));
  mixer.Stop();
  fs::current_path(before);
}

TEST_F(LayerMixerTest, CursorWalksAroundTheBoxOneSideAFrame) {
  // A movie whose red dot follows the mouse, 60 frames a second.
  swfwriter::Writer w(8, 40, 40, 60);
  swfwriter::Fill red;
  red.color = {255, 0, 0, 255};
  swfwriter::Place dot;
  dot.id = w.Shape({swfwriter::Path::Rect(-2, -2, 4, 4)}, red);
  dot.name = "dot";
  w.PlaceObject(1, dot);
  using namespace swfwriter::actions;
  // Frame 1's action copies two properties of the root onto "dot", and frame 2 jumps back and
  // plays, so the copy repeats while the movie runs.
  w.Action(Join({GetProperty("", 20), SetProperty("dot", 0), GetProperty("", 21), SetProperty("dot", 1)}));
  w.ShowFrame();
  w.Action(GotoFrame(0));
  w.Action(Play());
  w.ShowFrame();
  const auto bytes = w.Finish(false);
  const std::string path = (dir_ / "mouse.swf").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  // Manual ticks let the test advance the clock itself, so frame timing does not depend on wall
  // time.
  platform::ManualTicks ticks;
  LayerMixer mixer(ticks);
  mixer.SetRowOrder(LayerMixer::RowOrder::kTopDown);
  MixParams p;
  // Cursor tracking is on, so RenderMix moves the cursor around the given box.
  p.trackCursor = 1;
  SetPath(p.foregroundMovie, path);
  mixer.SetParams(p);
  mixer.Start();
  ASSERT_TRUE(mixer.MovieLoaded(LayerMixer::kForeground));

  // Where the dot is drawn after a frame mixed with the box 10..30 x 6..26.
  const int size = 40;
  auto dotAfter = [&](int left, int top, int right, int bottom) {
    const std::vector<uint8_t> camera(size_t(size) * size * 3, 200);
    std::vector<uint8_t> mask(size_t(size) * size, 0), out(camera.size());
    // 50 ticks at 60 frames a second is three movie frames.
    ticks.Advance(50);  // three frames, so the movie's script sees the cursor
    mixer.RenderMix(camera.data(), mask.data(), out.data(), out.size(), size, size, -1, -1, left, top, right, bottom);
    long sx = 0, sy = 0, n = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const uint8_t* px = &out[(size_t(y) * size + x) * 3];
        // In BGR, a red pixel has byte 2 high and byte 0 low. The result is the mean position of
        // those pixels, or (-1, -1) if there are none.
        if (px[2] > 240 && px[0] < 20) sx += x, sy += y, ++n;
      }
    return n ? std::pair<int, int>{int(sx / n), int(sy / n)} : std::pair<int, int>{-1, -1};
  };
  std::vector<std::pair<int, int>> seen;
  // All four renders use the box 10..30 x 6..26, whose side middles are (20, 6), (30, 16), (20,
  // 26) and (10, 16).
  for (int i = 0; i < 4; ++i) seen.push_back(dotAfter(10, 6, 30, 26));
  // The walk is shared by the whole process, so it may start on any side;
  // from there it goes top, right, bottom, left.
  const std::vector<std::pair<int, int>> sides = {{20, 6}, {30, 16}, {20, 26}, {10, 16}};
  // (The dot's pixels run from 2 before the cursor to 1 after, so its centre
  // reads up to one pixel short.)
  auto near = [](std::pair<int, int> a, std::pair<int, int> b) {
    return std::abs(a.first - b.first) <= 1 && std::abs(a.second - b.second) <= 1;
  };
  size_t start = 0;
  while (start < 4 && !near(sides[start], seen[0])) ++start;
  ASSERT_LT(start, 4u) << seen[0].first << "," << seen[0].second;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(seen[i].first, sides[(start + i) % 4].first, 1) << i;
    EXPECT_NEAR(seen[i].second, sides[(start + i) % 4].second, 1) << i;
  }
  // Without an object the cursor stays where it was.
  EXPECT_EQ(dotAfter(-1, -1, -1, -1), seen[3]);
  mixer.Stop();
}
