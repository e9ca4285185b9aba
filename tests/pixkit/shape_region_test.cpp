#include "pixkit/shape_region.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "pixkit/bitmap_region.h"

using namespace APP_GUI;

namespace {

// Every pixel of a w x h area as in or out of the shape.
std::vector<bool> Pixels(const ShapeRegion& shape, long w, long h) {
  std::vector<bool> in;
  for (long y = -1; y <= h; ++y)
    for (long x = -1; x <= w; ++x) in.push_back(shape.Contains(x, y));
  return in;
}

}  // namespace

TEST(ShapeRegion, TheSameShapeHasTheSameBandsWhateverBuiltIt) {
  // An L: a 4 x 2 bar over a 2 x 3 leg, built three ways.
  const std::vector<Rect> pieces = {{0, 0, 4, 2}, {0, 2, 2, 5}};
  const std::vector<Rect> overlapping = {{0, 0, 2, 5}, {1, 0, 4, 2}, {0, 1, 3, 2}, {0, 0, 0, 9}};
  const std::vector<Rect> rows = {{0, 0, 3, 1}, {2, 0, 4, 1}, {0, 1, 4, 2}, {0, 2, 2, 3},
                                  {0, 3, 1, 4}, {1, 3, 2, 4}, {0, 4, 2, 5}};
  const ShapeRegion a = ShapeRegion::FromRects(pieces);
  EXPECT_EQ(ShapeRegion::FromRects(overlapping), a);
  EXPECT_EQ(ShapeRegion::FromRects(rows), a);
  EXPECT_EQ(ShapeRegion(pieces[0]).Union(ShapeRegion(pieces[1])), a);
  EXPECT_EQ(a.Rects(), pieces);
  EXPECT_EQ(a.Bounds(), (Rect{0, 0, 4, 5}));
  EXPECT_TRUE(a.Contains(3, 1));
  EXPECT_FALSE(a.Contains(4, 1));
  EXPECT_FALSE(a.Contains(2, 2));
  EXPECT_TRUE(a.Contains(0, 4));
  EXPECT_FALSE(a.Contains(0, 5));

  EXPECT_TRUE(ShapeRegion().IsEmpty());
  EXPECT_TRUE(ShapeRegion(Rect{3, 3, 3, 9}).IsEmpty());
  EXPECT_EQ(ShapeRegion().Bounds(), Rect{});
  EXPECT_EQ(ShapeRegion().Union(a), a);
}

TEST(ShapeRegion, UnionOfRandomRectanglesHoldsExactlyTheirPixels) {
  std::mt19937 rng(5);
  for (int round = 0; round < 20; ++round) {
    std::vector<Rect> rects;
    for (int i = 0; i < 12; ++i) {
      const long x = long(rng() % 20), y = long(rng() % 20);
      rects.push_back({x, y, x + long(rng() % 8), y + long(rng() % 8)});
    }
    const std::vector<Rect> first(rects.begin(), rects.begin() + 5), rest(rects.begin() + 5, rects.end());
    const ShapeRegion all = ShapeRegion::FromRects(rects);
    EXPECT_EQ(ShapeRegion::FromRects(first).Union(ShapeRegion::FromRects(rest)), all);
    for (long y = -1; y < 30; ++y)
      for (long x = -1; x < 30; ++x) {
        bool in = false;
        for (const Rect& r : rects) in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        ASSERT_EQ(all.Contains(x, y), in) << round << ": " << x << "," << y;
      }
  }
}

TEST(BitmapToRegion, AlphaDecidesMembershipWithAndWithoutTransclusientPixels) {
  ArgbBitmap mask(4, 2);
  // Row 0: opaque, half, clear, opaque. Row 1: half, half, opaque, clear.
  const uint32_t alphas[2][4] = {{255, 128, 0, 255}, {128, 128, 255, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) mask.SetPixel(x, y, alphas[y][x] << 24 | 0x123456);
  const auto with = Bitmap::BitmapToRegion(mask, 1);
  const auto without = Bitmap::BitmapToRegion(mask, 0);
  ASSERT_TRUE(with && without);
  EXPECT_EQ(with->Rects(), (std::vector<Rect>{{0, 0, 2, 1}, {3, 0, 4, 1}, {0, 1, 3, 2}}));
  EXPECT_EQ(without->Rects(), (std::vector<Rect>{{0, 0, 1, 1}, {3, 0, 4, 1}, {2, 1, 3, 2}}));
  EXPECT_FALSE(Bitmap::BitmapToRegion(ArgbBitmap(), 1));
  EXPECT_TRUE(Bitmap::BitmapToRegion(ArgbBitmap(3, 3), 1)->IsEmpty());
}

// A checkerboard of 1-pixel runs: 80 x 60 gives 2,400 runs, more than one
// batch; the shape must hold exactly the member pixels.
TEST(BitmapToRegion, ShapesOfMoreRunsThanABatchHoldEveryRun) {
  const int w = 80, h = 60;
  ArgbBitmap mask(w, h);
  std::vector<Rect> runs;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x + y) % 2 == 0) {
        mask.SetPixel(x, y, 0xFF000000);
        runs.push_back({x, y, x + 1, y + 1});
      }
  ASSERT_GT(runs.size(), 2000u);
  const auto shape = Bitmap::BitmapToRegion(mask, 0);
  ASSERT_TRUE(shape);
  EXPECT_EQ(*shape, ShapeRegion::FromRects(runs));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ASSERT_EQ(shape->Contains(x, y), (x + y) % 2 == 0) << x << "," << y;
}

TEST(BitmapToRegion, KeyColourWithToleranceCutsOutMatchingPixels) {
  ArgbBitmap mask(6, 1);
  // 0xAARRGGBB pixels against key 0x00102030 (red 0x30, green 0x20, blue 0x10)
  // with tolerance 0x000505F0 (red 0xF0, capped at 255; green and blue 5).
  const uint32_t px[6] = {0xFF302010, 0x00FF2515, 0xFF302516, 0xFF2F2010, 0xFFFFFFFF, 0xFF302015};
  for (int x = 0; x < 6; ++x) mask.SetPixel(x, 0, px[x]);
  const auto shape = Bitmap::BitmapToRegion(mask, 0x00102030ul, 0x000505F0ul);
  ASSERT_TRUE(shape);
  // Out: the key itself, the top of every range (alpha plays no part), the
  // lowest blue. In: blue one over, red one under, white.
  EXPECT_EQ(Pixels(*shape, 6, 1), Pixels(ShapeRegion::FromRects(std::vector<Rect>{{2, 0, 5, 1}}), 6, 1));
  EXPECT_EQ(shape->Rects(), (std::vector<Rect>{{2, 0, 5, 1}}));
}
