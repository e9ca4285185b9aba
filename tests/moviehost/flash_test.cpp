// The player's interface: loading, sizes, the cursor, both renderers'
// background rules, how far the clock plays the movie, stopping, and the
// one-call snapshot.
#include <gtest/gtest.h>

#include <thread>

#include "fixtures.h"
#include "moviehost/flash.h"

namespace SWF {
// Loads as a player reporting another major version would.
struct FlashAccess {
  // Widens the path byte by byte and passes `version` as the player major version, which the
  // background test sets to 10 or 8.
  static int Load(Flash& f, const std::string& path, unsigned version) {
    const std::wstring wide(path.begin(), path.end());
    return f.LoadInternal(wide.c_str(), 5000, version);
  }
};
}  // namespace SWF

namespace {

// A 550 x 400 stage at 12 frames a second with one empty frame, written uncompressed.
std::vector<uint8_t> Stage550x400() {
  swfwriter::Writer w(8, 550, 400, 12);
  w.ShowFrame();
  return w.Finish(false);
}

// Without a movie, Stop still returns 1, size and version getters return 0xFFFFFFFF, and the
// others return 0. A failed GetPixelColor leaves its output untouched.
TEST(Flash, EmptyObjectAnswersNotLoaded) {
  SWF::Flash f;
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
  EXPECT_EQ(f.GetWidth(), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetBitmapSize(), 0xFFFFFFFFu);
  EXPECT_EQ(f.GetPlayerVersion(), 0xFFFFFFFFu);
  EXPECT_EQ(f.MakeSnapshot(100), 0);
  EXPECT_EQ(f.SetCursorPosition(0, 0, 100), 0);
  SWF::Color c(1, 2, 3, 4);
  EXPECT_EQ(f.GetPixelColor(0, 0, &c), 0);
  EXPECT_EQ(c, SWF::Color(1, 2, 3, 4));
}

TEST(Flash, LoadsAtTheHeaderSizeAndRefusesASecondLoad) {
  const std::string path = fixtures::WriteFile("550.swf", Stage550x400());
  SWF::Flash f;
  ASSERT_EQ(f.Load(path.c_str(), 5000), 1);
  EXPECT_EQ(f.GetWidth(), 550u);
  EXPECT_EQ(f.GetHeight(), 400u);
  // 550 * 400 pixels at four bytes each.
  EXPECT_EQ(f.GetBitmapSize(), 880000u);
  // Plain Load reports major version 10.
  EXPECT_EQ(f.GetPlayerVersion(), 10u);
  EXPECT_EQ(f.Load(path.c_str(), 5000), 0);
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
  EXPECT_EQ(f.GetWidth(), 0xFFFFFFFFu);
  EXPECT_EQ(f.Load(path.c_str(), 5000), 1);  // empty again after Stop
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
}

TEST(Flash, EmptyStageTakesTheScreenSize) {
  swfwriter::Writer w(8, 0, 0, 12);
  w.ShowFrame();
  const std::string path = fixtures::WriteFile("empty-stage.swf", w.Finish(false));
  SWF::Flash f;
  ASSERT_EQ(f.Load(path.c_str(), 5000), 1);
  EXPECT_EQ(f.GetWidth(), 1920u);
  EXPECT_EQ(f.GetHeight(), 1080u);
  f.Stop(SWF::DEFAULT_TIMEOUT);
}

TEST(Flash, CursorMustLieInsideTheMovie) {
  const std::string path = fixtures::WriteFile("cursor.swf", Stage550x400());
  SWF::Flash f;
  ASSERT_EQ(f.Load(path.c_str(), 5000), 1);
  // Valid positions run from 0 to width - 1 and from 0 to height - 1.
  EXPECT_EQ(f.SetCursorPosition(550, 0, 2000), 0);
  EXPECT_EQ(f.SetCursorPosition(0, 400, 2000), 0);
  EXPECT_EQ(f.SetCursorPosition(549, 0, 2000), 1);
  EXPECT_EQ(f.SetCursorPosition(0, 399, 2000), 1);
  f.Stop(SWF::DEFAULT_TIMEOUT);
}

// The red square's movie at its own size: inside red, outside the background.
TEST(Flash, BackgroundRulesForBothRenderers) {
  const std::string path = fixtures::WriteFile("red.swf", fixtures::RedSquare());
  struct Case {
    unsigned long background;
    SWF::Color outside;
  };
  // Background 0 leaves transparent black outside the square. Any other value is 0xRRGGBB drawn
  // with alpha 255.
  const Case cases[] = {{0, {0, 0, 0, 0}}, {0xFFFFFF, {255, 255, 255, 255}}, {0x336699, {0x33, 0x66, 0x99, 255}}};
  for (unsigned version : {10u, 8u}) {
    SWF::Flash f;
    ASSERT_EQ(SWF::FlashAccess::Load(f, path, version), 1);
    EXPECT_EQ(f.GetPlayerVersion(), version);
    for (const Case& c : cases) {
      ASSERT_EQ(f.SetBackground(c.background), 1);
      ASSERT_EQ(f.MakeSnapshot(2000), 1);
      SWF::Color in, out;
      ASSERT_EQ(f.GetPixelColor(45, 45, &in), 1);
      ASSERT_EQ(f.GetPixelColor(5, 5, &out), 1);
      // The same value is expected under every background and version, so the background never
      // shows through the square.
      EXPECT_EQ(in, SWF::Color(0, 0, 255, 255)) << version << " " << c.background;
      EXPECT_EQ(out, c.outside) << version << " " << c.background;
    }
    SWF::Color keep(9, 9, 9, 9);
    // x 200 and y 100 equal the stage's width and height, one past the last pixel.
    EXPECT_EQ(f.GetPixelColor(200, 0, &keep), 0);
    EXPECT_EQ(f.GetPixelColor(0, 100, &keep), 0);
    EXPECT_EQ(keep, SWF::Color(9, 9, 9, 9));
    f.Stop(SWF::DEFAULT_TIMEOUT);
  }
}

TEST(Flash, ResizeFitsTheStageAndCopiesTheBitmap) {
  const std::string path = fixtures::WriteFile("resize.swf", fixtures::RedSquare());
  SWF::Flash f;
  ASSERT_EQ(f.Load(path.c_str(), 5000), 1);
  ASSERT_EQ(f.SetMovieSize(400, 400, 2000), 1);  // stage 200 x 100 doubled, centred: 100 rows above
  ASSERT_EQ(f.MakeSnapshot(2000), 1);
  std::vector<unsigned char> bitmap(f.GetBitmapSize());
  ASSERT_EQ(f.GetBitmap(bitmap.data()), 1);
  // Row-major, 400 pixels a row, four bytes a pixel.
  auto at = [&](int x, int y) { return &bitmap[(size_t(y) * 400 + x) * 4]; };
  // Stage (45, 45) doubles to (90, 90), then moves down 100 rows.
  EXPECT_EQ(at(90, 190)[2], 255);  // (45, 45) on stage
  EXPECT_EQ(at(90, 190)[3], 255);
  EXPECT_EQ(at(90, 50)[3], 0);  // above the stage: not drawn
  f.Stop(SWF::DEFAULT_TIMEOUT);
}

// A red bar two pixels wide that moves on two pixels a frame: 40 frames at
// 10 frames a second.
std::vector<uint8_t> MovingBar() {
  // A 100 x 10 stage at 10 frames a second. Frame n puts the bar at x = 2n, which is why
  // `frameShown` halves the first matching column.
  swfwriter::Writer w(8, 100, 10, 10);
  swfwriter::Fill red;
  red.color = {255, 0, 0, 255};
  w.PlaceObject(1, {w.Shape({swfwriter::Path::Rect(0, 0, 2, 10)}, red)});
  w.ShowFrame();
  for (int frame = 1; frame < 40; ++frame) {
    w.MoveObject(1, 2.0 * frame, 0);
    w.ShowFrame();
  }
  return w.Finish(false);
}

TEST(Flash, PlaysAsFarAsItsClockHasMoved) {
  const std::string path = fixtures::WriteFile("bar.swf", MovingBar());
  // Just before the tick counter wraps, so the first steps cross it.
  platform::ManualTicks ticks(0xFFFFFFFFu - 199);
  SWF::Flash f(ticks);
  ASSERT_EQ(f.Load(path.c_str(), 5000), 1);
  auto frameShown = [&] {
    EXPECT_EQ(f.MakeSnapshot(2000), 1);
    SWF::Color c;
    // Scans even columns of row 5 and returns -1 if the bar is nowhere.
    for (unsigned x = 0; x < 100; x += 2)
      if (f.GetPixelColor(x, 5, &c) && c == SWF::Color(0, 0, 255, 255)) return int(x / 2);
    return -1;
  };
  EXPECT_EQ(frameShown(), 0);
  // At 100 ms a frame, 250 ms plays two frames and carries 50 ms. The next 50 ms completes frame
  // 3, 99 ms more falls one short, and the final 1 ms gives frame 4.
  ticks.Advance(250);
  EXPECT_EQ(frameShown(), 2);
  ticks.Advance(50);
  EXPECT_EQ(frameShown(), 3) << "the half frame left over counts";
  ticks.Advance(99);
  EXPECT_EQ(frameShown(), 3);
  EXPECT_EQ(frameShown(), 3) << "only the clock moves the movie on";
  ticks.Advance(1);
  EXPECT_EQ(frameShown(), 4);
  // 60000 ms plays only ten frames, 4 + 10 = 14. The next 100 ms adds one more, so nothing of the
  // pause was carried.
  ticks.Advance(60000);
  EXPECT_EQ(frameShown(), 14) << "a long pause plays one second's worth";
  ticks.Advance(100);
  EXPECT_EQ(frameShown(), 15) << "and the rest of the pause is dropped";
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
}

TEST(MakeSnapshot, ReturnsTheMovieAndLeavesNoThread) {
  const std::string path = fixtures::WriteFile("snap.swf", fixtures::RedSquare(true));
  const std::wstring wide(path.begin(), path.end());
  const int before = fixtures::Threads();
  unsigned w = 0, h = 0;
  // The size comes back in `w` and `h`, and the bitmap goes back through FreeSnapshot. The byte
  // checked is the third of pixel (45, 45).
  unsigned char* bitmap = SWF::MakeSnapshot(wide.c_str(), 2, &w, &h, 5000, 2000);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(w, 200u);
  EXPECT_EQ(h, 100u);
  EXPECT_EQ(bitmap[(45 * 200 + 45) * 4 + 2], 255);
  SWF::FreeSnapshot(bitmap);
  const std::string text = fixtures::WriteFile("not.swf", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
  const std::wstring wideText(text.begin(), text.end());
  // A file that is not a movie gives no bitmap.
  EXPECT_EQ(SWF::MakeSnapshot(wideText.c_str(), 1, 10u, 10u, 5000, 2000), nullptr);
  // A joined worker can stay listed briefly, hence the settling count.
  EXPECT_EQ(fixtures::ThreadsSettleAt(before), before);
}

TEST(Save, WritesWhatTheCodecReadsBack) {
  // Two by two pixels, four bytes each.
  unsigned char pixels[4 * 4] = {0, 0, 128, 128, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 0, 0};
  // Called with no bytes, WriteFile only supplies a path for Save to fill.
  const std::string path = fixtures::WriteFile("saved.png", {});
  SWF::Save(path.c_str(), pixels, "image/png", 2, 2);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[4] = {};
  EXPECT_EQ(std::fread(sig, 1, 4, f), 4u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(SWF::LaunchGdiPlus(), 1);
  // A second launch while GDI+ is running returns 0.
  EXPECT_EQ(SWF::LaunchGdiPlus(), 0);
  SWF::ShutdownGdiPlus();
}

}  // namespace
