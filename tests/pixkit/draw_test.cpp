#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "paint.h"
#include "pixkit/draw.h"
#include "pixkit/gradient.h"
#include "pixkit/tray_area.h"

using namespace APP_GUI;

namespace {

// The ARGB pixel a 0x00BBGGRR colour paints.
uint32_t Painted(uint32_t colour) {
  return 0xFF000000u | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The columns of row y that are painted (alpha set).
std::vector<long> PaintedColumns(const ArgbBitmap& b, int y) {
  std::vector<long> xs;
  for (int x = 0; x < b.Width(); ++x)
    if (b.Pixel(x, y) >> 24) xs.push_back(x);
  return xs;
}

size_t PaintedCount(const ArgbBitmap& b) {
  size_t n = 0;
  for (int y = 0; y < b.Height(); ++y) n += PaintedColumns(b, y).size();
  return n;
}

}  // namespace

TEST(Draw, Rect3DPaintsTheTopLeftThenTheBottomRightEdges) {
  const uint32_t first = 0x00112233, second = 0x00445566;
  for (bool byRect : {false, true}) {
    ArgbBitmap b(12, 7);
    const Rect rect{0, 0, 10, 5};
    if (byRect) Draw::Rect3D(b, &rect, first, second);
    else Draw::Rect3D(b, 0, 0, 10, 5, first, second);
    std::set<std::pair<int, int>> inFirst, inSecond;
    for (int x = 0; x <= 8; ++x) inFirst.insert({x, 0});
    for (int y = 0; y <= 3; ++y) inFirst.insert({0, y});
    for (int y = 0; y <= 4; ++y) inSecond.insert({9, y});
    for (int x = 0; x <= 9; ++x) inSecond.insert({x, 4});
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 12; ++x) {
        const uint32_t want = inSecond.count({x, y}) ? Painted(second) : inFirst.count({x, y}) ? Painted(first) : 0;
        EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y << (byRect ? " by rectangle" : "");
      }
  }
}

TEST(Draw, DrawingIsClippedToTheBitmap) {
  ArgbBitmap b(4, 3);
  Draw::Rect3D(b, -2, -1, 2000000000, 3, 0x00FFFFFF, 0x00000000);
  EXPECT_EQ(PaintedColumns(b, 0), (std::vector<long>{}));            // the top edge lies above
  EXPECT_EQ(PaintedColumns(b, 1), (std::vector<long>{0, 1, 2, 3}));  // the bottom edge
  const Rect fill{-5, 2, 2, 50};
  Draw::FillSolidRect(b, &fill, 0x00102030);
  EXPECT_EQ(PaintedColumns(b, 2), (std::vector<long>{0, 1}));
  EXPECT_EQ(b.Pixel(1, 2), 0xFF302010u);
  Draw::FillSolidRect(b, nullptr, 0);
}

TEST(Gradient, MixTruncatesEachProductThenAppliesGamma) {
  const struct {
    uint32_t c1, c2;
    double t;
    int gammaOn;
    double gamma;
    uint32_t want;
  } cases[] = {
      {0x000000FF, 0x00FF0000, 1.0, 0, 1.0, 0x000000FF},
      {0x000000FF, 0x00FF0000, 0.0, 0, 1.0, 0x00FF0000},
      // 255 * 0.3 = 76.5 and 255 * 0.7 = 178.5 truncate to 76 + 178.
      {0x00FFFFFF, 0x00FFFFFF, 0.3, 0, 1.0, 0x00FEFEFE},
      {0x00000080, 0x00000080, 1.0, 1, 2.0, 0x00000040},  // (128/255)^2 * 255 = 64.25
      {0x00000080, 0x00000000, 1.0, 1, 0.5, 0x000000B4},  // sqrt(128/255) * 255 = 180.66
  };
  for (const auto& c : cases) EXPECT_EQ(detail::Mix(c.c1, c.c2, c.t, c.gammaOn, c.gamma), c.want) << c.t;
}

TEST(Gradient, BlackToWhiteOverTwelveColumnsPaintsTen) {
  ArgbBitmap b(12, 5);
  const Rect rect{0, 0, 12, 5};
  Gradient::HorizontalGradient(b, &rect, 0x00000000, 0x00FFFFFF, 0, 1.0);
  EXPECT_EQ(PaintedColumns(b, 0), (std::vector<long>{}));
  EXPECT_EQ(PaintedColumns(b, 4), (std::vector<long>{}));
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(PaintedColumns(b, y), (std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(b.Pixel(1, y), 0xFF000000u);
    EXPECT_EQ(b.Pixel(10, y), 0xFFFFFFFFu);
    for (int x = 2; x <= 10; ++x) EXPECT_GT(b.Pixel(x, y) & 0xFF, b.Pixel(x - 1, y) & 0xFF) << x;
  }

  ArgbBitmap v(5, 12);
  const Rect tall{0, 0, 5, 12};
  Gradient::VerticalGradient(v, &tall, 0x000000FF, 0x00FF0000, 0, 1.0);
  EXPECT_EQ(PaintedCount(v), 30u);
  EXPECT_EQ(v.Pixel(2, 1), Painted(0x000000FF));
  EXPECT_EQ(v.Pixel(2, 10), Painted(0x00FF0000));
}

TEST(Gradient, AreasTooSmallForTwoLinesGetNothing) {
  const uint32_t colours[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
  for (long width = 0; width <= 4; ++width) {
    ArgbBitmap b(8, 8);
    const Rect rect{1, 1, 1 + width, 7};
    Gradient::HorizontalGradient(b, &rect, 0, 0x00FFFFFF, 1, 2.2);
    EXPECT_EQ(PaintedCount(b), width == 4 ? 2u * 4 : 0u) << width;
    ArgbBitmap m(8, 8);
    Gradient::MulticolorHorizontalGradient(m, &rect, colours, 3, 0, 1.0);
    EXPECT_EQ(PaintedCount(m), 0u) << width;
    ArgbBitmap r(8, 8);
    const Rect square{0, 0, width, width};
    Gradient::RadialGradient(r, &square, 0, 0x00FFFFFF, 1, 0, 1.0);
    // Rings need half the smaller side less one to be at least 1.
    EXPECT_EQ(PaintedCount(r) == 0, width <= 2) << width;
  }
  ArgbBitmap b(8, 8);
  Gradient::HorizontalGradient(b, ShapeRegion(Rect{2, 2, 3, 6}), 0, 0x00FFFFFF, 0, 1.0);
  EXPECT_EQ(PaintedCount(b), 0u);
}

TEST(Gradient, MulticolourSegmentsAndTheLastColourAtTheFarEnd) {
  const uint32_t colours[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
  ArgbBitmap b(21, 3);
  const Rect rect{0, 0, 21, 3};
  Gradient::MulticolorHorizontalGradient(b, &rect, colours, 1, 0, 1.0);
  EXPECT_EQ(PaintedCount(b), 0u);  // one colour paints nothing
  // Segments of (21 - 1) / 2 = 10 columns from column 1; the second runs into
  // the border and stops at column 19, which ends in the last colour.
  Gradient::MulticolorHorizontalGradient(b, &rect, colours, 3, 0, 1.0);
  EXPECT_EQ(PaintedColumns(b, 1).front(), 1);
  EXPECT_EQ(PaintedColumns(b, 1).back(), 19);
  EXPECT_EQ(b.Pixel(1, 1), Painted(colours[0]));
  EXPECT_EQ(b.Pixel(10, 1), Painted(colours[1]));
  EXPECT_EQ(b.Pixel(11, 1), Painted(colours[1]));
  EXPECT_EQ(b.Pixel(19, 1), Painted(colours[2]));

  // Over a shape: leftover columns at the far end take the last colour.
  ArgbBitmap s(12, 2);
  Gradient::MulticolorHorizontalGradient(s, ShapeRegion(Rect{0, 0, 12, 1}), colours, 3, 0, 1.0);
  EXPECT_EQ(s.Pixel(0, 0), Painted(colours[0]));
  EXPECT_EQ(s.Pixel(4, 0), Painted(colours[1]));
  EXPECT_EQ(s.Pixel(5, 0), Painted(colours[1]));
  EXPECT_EQ(s.Pixel(10, 0), Painted(colours[2]));
  EXPECT_EQ(s.Pixel(11, 0), Painted(colours[2]));
  EXPECT_EQ(PaintedColumns(s, 1), (std::vector<long>{}));
}

TEST(Gradient, ShapeGradientsPaintOnlyInsideTheShape) {
  // Two blocks side by side with a gap, the right one lower.
  const Rect parts[] = {{0, 0, 3, 2}, {5, 1, 8, 4}};
  const ShapeRegion shape = ShapeRegion::FromRects(parts);
  ArgbBitmap b(9, 5);
  Gradient::HorizontalGradient(b, shape, 0x00000000, 0x00FFFFFF, 0, 1.0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(b.Pixel(x, y) >> 24 != 0, shape.Contains(x, y) && x <= 6) << x << "," << y;
  // Box width 8: columns p = 0 .. 6 with t = 1 - p / 7.
  EXPECT_EQ(b.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(b.Pixel(6, 3) & 0xFF, uint32_t(255 * (1 - (1 - 6 / 7.0))));

  ArgbBitmap v(9, 5);
  Gradient::VerticalGradient(v, shape, 0x00000000, 0x00FFFFFF, 0, 1.0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(v.Pixel(x, y) >> 24 != 0, shape.Contains(x, y) && y <= 2) << x << "," << y;
}

TEST(Gradient, RadialGoesFromTheOuterColourToTheInner) {
  for (int circular : {0, 1}) {
    ArgbBitmap b(31, 21);
    const Rect rect{0, 0, 31, 21};
    Gradient::RadialGradient(b, &rect, 0x00000000, 0x00FFFFFF, circular, 0, 1.0);
    EXPECT_EQ(b.Pixel(0, 0), 0u) << "the border stays";
    EXPECT_EQ(b.Pixel(1, 1), 0xFF000000u);
    // The innermost rings shrink to nothing once moved 2 pixels inward, so
    // the centre is near the inner colour, not at it.
    EXPECT_GT(b.Pixel(15, 10) & 0xFF, 150u);
    // Brighter towards the centre along the middle row.
    for (int x = 2; x <= 15; ++x) EXPECT_GE(b.Pixel(x, 10) & 0xFF, b.Pixel(x - 1, 10) & 0xFF) << x;
  }
  const uint32_t colours[3] = {0x00000000, 0x000000FF, 0x00FFFFFF};
  ArgbBitmap m(21, 21);
  const Rect rect{0, 0, 21, 21};
  Gradient::MulticolorRadialGradient(m, &rect, colours, 3, 1, 0, 1.0);
  EXPECT_EQ(m.Pixel(1, 1), 0xFF000000u);
  // The centre lies between the second colour (red) and the third (white);
  // red is 254 there, the two truncated products of 255 adding up to one less.
  EXPECT_GE(m.Pixel(10, 10) >> 16 & 0xFF, 254u);
  EXPECT_GT(m.Pixel(10, 10) & 0xFF, 50u);
  // An outer ring lies between black and red.
  EXPECT_EQ(m.Pixel(3, 10) & 0xFF, 0u);
  EXPECT_GT(m.Pixel(3, 10) >> 16 & 0xFF, 0u);
  EXPECT_LT(m.Pixel(3, 10) >> 16 & 0xFF, 255u);
}

TEST(Gradient, DiagonalsRunFromTheirStartingCorner) {
  ArgbBitmap f(9, 5), b(9, 5);
  const Rect rect{0, 0, 9, 5};
  Gradient::ForwardDiagonalGradient(f, &rect, 0x00000000, 0x00FFFFFF, 0, 1.0);
  Gradient::BackwardDiagonalGradient(b, &rect, 0x00000000, 0x00FFFFFF, 0, 1.0);
  EXPECT_EQ(f.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(f.Pixel(8, 4), 0xFFFFFFFFu);
  EXPECT_EQ(b.Pixel(8, 0), 0xFF000000u);
  EXPECT_EQ(b.Pixel(0, 4), 0xFFFFFFFFu);
  // Where the two meet, both mixes are half and half.
  EXPECT_EQ(f.Pixel(8, 0) & 0xFF, 127u);
  EXPECT_EQ(f.Pixel(0, 4) & 0xFF, 127u);
  for (int y = 0; y < 5; ++y)
    for (int x = 1; x < 9; ++x) EXPECT_GE(f.Pixel(x, y) & 0xFF, f.Pixel(x - 1, y) & 0xFF) << x << "," << y;
}

TEST(TrayArea, TheIconWhenKnownElseTheWorkAreasCorner) {
  const Rect icon{1800, 1050, 1824, 1074};
  EXPECT_EQ(Tray::NotificationAreaRect(icon, {0, 0, 1920, 1050}), icon);
  EXPECT_EQ(Tray::NotificationAreaRect(std::nullopt, {0, 0, 1920, 1050}), (Rect{1770, 1020, 1920, 1050}));
  EXPECT_EQ(Tray::NotificationAreaRect(std::nullopt, {10, 10, 110, 30}), (Rect{10, 10, 110, 30}));
}
