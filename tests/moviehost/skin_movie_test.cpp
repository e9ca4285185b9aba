// The default skin's movie as the player shows it: leaves along the border,
// the picture seen through the middle, butterflies on the move.
#include <gtest/gtest.h>

#include <vector>

#include "moviehost/flash.h"
#include "moviehost/flash_info.h"
#include "moviehost/movie.h"

namespace {

TEST(SkinMovie, IsAFrameOfLeavesOpenInTheMiddle) {
  const std::wstring path(LUMETTO_SKIN_MOVIE, LUMETTO_SKIN_MOVIE + sizeof(LUMETTO_SKIN_MOVIE) - 1);
  uint32_t width = 0, height = 0;
  ASSERT_EQ(SWF::GetFlashInfo(path.c_str(), nullptr, nullptr, &width, &height, nullptr), 1);
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 480u);

  SWF::Flash f;
  ASSERT_EQ(f.Load(LUMETTO_SKIN_MOVIE, SWF::DEFAULT_TIMEOUT), 1);
  ASSERT_EQ(f.MakeSnapshot(SWF::DEFAULT_TIMEOUT), 1);
  SWF::Color c;
  // The middle third of the picture stays clear on every frame.
  for (unsigned y = 160; y < 320; y += 8)
    for (unsigned x = 214; x < 426; x += 8) {
      ASSERT_EQ(f.GetPixelColor(x, y, &c), 1);
      EXPECT_EQ(c.alpha, 0) << x << "," << y;
    }
  // All the way round, the outermost strip is opaque leaves or their band,
  // green above everything else.
  std::vector<std::pair<unsigned, unsigned>> border;
  for (unsigned x = 4; x < 640; x += 20) border.insert(border.end(), {{x, 6}, {x, 473}});
  for (unsigned y = 4; y < 480; y += 20) border.insert(border.end(), {{6, y}, {633, y}});
  for (auto [x, y] : border) {
    ASSERT_EQ(f.GetPixelColor(x, y, &c), 1);
    EXPECT_EQ(c.alpha, 255) << x << "," << y;
    EXPECT_GT(c.green, c.red) << x << "," << y;
    EXPECT_GT(c.green, c.blue) << x << "," << y;
  }
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
}

TEST(SkinMovie, ButterfliesMoveBetweenSnapshots) {
  platform::ManualTicks ticks;
  SWF::Flash f(ticks);
  ASSERT_EQ(f.Load(LUMETTO_SKIN_MOVIE, SWF::DEFAULT_TIMEOUT), 1);
  std::vector<unsigned char> first(f.GetBitmapSize()), later(first.size());
  ASSERT_EQ(f.MakeSnapshot(SWF::DEFAULT_TIMEOUT), 1);
  ASSERT_EQ(f.GetBitmap(first.data()), 1);
  auto changed = [&] {
    EXPECT_EQ(f.MakeSnapshot(SWF::DEFAULT_TIMEOUT), 1);
    EXPECT_EQ(f.GetBitmap(later.data()), 1);
    size_t n = 0;
    for (size_t i = 0; i < first.size(); i += 4) n += first[i + 3] != later[i + 3] || first[i] != later[i];
    return n;
  };
  EXPECT_EQ(changed(), 0u) << "still while its clock is";
  // The movie plays at 24 frames a second: this is three frames on.
  ticks.Advance(150);
  // Several butterflies of a few hundred pixels each, not a stray pixel.
  EXPECT_GT(changed(), 300u);
  EXPECT_EQ(f.Stop(SWF::DEFAULT_TIMEOUT), 1);
}

TEST(SkinMovie, AButterflyFollowsTheCursorAndStaysOnTheFrame) {
  // Where the cursor is after 100 frames, a butterfly's body (reddish, never
  // the leaves' green); a cursor off the picture keeps it in the margin.
  struct Case {
    double cursorX, cursorY;
    int x, y;  // where the butterfly ends
  };
  for (const Case k : {Case{320, 240, 320, 240}, Case{200, 5000, 200, 440}, Case{-300, 150, 40, 150}}) {
    std::string error;
    auto movie = SWF::Movie::LoadFile(LUMETTO_SKIN_MOVIE, &error);
    ASSERT_TRUE(movie) << error;
    movie->SetMouse(k.cursorX, k.cursorY);
    movie->Advance(100);
    std::vector<uint8_t> px(640 * 480 * 4, 0);
    ASSERT_TRUE(movie->Render(px.data(), 640, 480, 640 * 4));
    const uint8_t* c = &px[(size_t(k.y) * 640 + k.x) * 4];  // B, G, R, A
    EXPECT_EQ(c[3], 255) << k.cursorX << "," << k.cursorY;
    EXPECT_GT(c[2], c[1]) << k.cursorX << "," << k.cursorY;
  }
}

}  // namespace
