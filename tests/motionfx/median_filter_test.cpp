/*
 * Tests GreyMedian and ColourMedian. Interior pixels take the mean of the middle two of six
 * neighbours: up-left, up, up-right, left, down-left and down. Border pixels take the middle value
 * of a fixed set of three or five values that depends on where the pixel sits. In ColourMedian,
 * the first column uses the right neighbour instead of the pixel itself. Each colour channel is
 * filtered on its own, while the fourth byte and row padding are copied. BorderByRule writes the
 * border sets out so that random pictures can be checked against them.
 */
#include "median_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A 6 x 4 picture with distinct values, row 0 first.
constexpr int kW = 6, kH = 4;
// Every value in a row differs from its neighbours, so each expected result points to exactly one
// neighbour set.
constexpr uint8_t kGrey[kH][kW] = {
    {10, 20, 30, 40, 50, 60},
    {15, 25, 35, 45, 55, 65},
    {90, 80, 70, 60, 50, 40},
    {5, 100, 3, 200, 7, 9},
};

struct Expect {
  int x, y;
  uint8_t value;
  const char* why;
};

}  // namespace

TEST(GreyMedian, BorderTableAndInteriorOnASmallPicture) {
  // Copies the 2D table in row order, so index y * kW + x matches kGrey[y][x].
  std::vector<uint8_t> src(&kGrey[0][0], &kGrey[0][0] + kW * kH), dst(src.size(), 0);
  motionfx::GreyMedian(src.data(), dst.data(), kW, kH);
  const Expect cases[] = {
      {0, 0, 15, "first row, first column: self 10, below 15, below-right 25"},
      {2, 0, 35, "first row: left, right, below-left, below, below-right"},
      {5, 0, 60, "first row, last column: self 60, below 65, below-left 55"},
      {0, 1, 20, "first column: up 10, self 15, below 90, up-right 20, below-right 80"},
      {5, 2, 50, "last column: up-left 55, up 65, left 50, below-left 7, below 9"},
      {0, 3, 80, "last row, first column: self 5, up 90, up-right 80"},
      {3, 3, 50, "last row: up-left 70, up 60, up-right 50, left 3, right 7"},
      {5, 3, 40, "last row, last column: left 7, up-left 50, up 40"},
      {2, 1, 35, "interior: 20 25 30 40 70 80 -> (30 + 40) / 2"},
      {4, 2, 57, "interior: 7 45 55 60 65 200 -> (55 + 60) >> 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(dst[c.y * kW + c.x], c.value) << c.why;
}

TEST(ColourMedian, FirstColumnUsesItsOwnSetAndChannelsStaySeparate) {
  for (int bpp : {3, 4}) {
    std::vector<uint8_t> src(size_t(kW) * kH * bpp), dst(src.size(), 0);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = &src[(size_t(y) * kW + x) * bpp];
        p[0] = kGrey[y][x];
        // Green is 255 minus blue. The middle of an odd set reverses with it, so green at (0, 0)
        // is 255 - 20.
        p[1] = uint8_t(255 - kGrey[y][x]);
        // Red is 77 everywhere, so any median of it must stay 77.
        p[2] = 77;
        // The fourth byte is x + y, so a changed value at any position would show.
        if (bpp == 4) p[3] = uint8_t(x + y);
      }
    motionfx::ColourMedian(src.data(), dst.data(), kW, kH, kW * bpp, bpp);
    auto at = [&](int x, int y, int c) { return dst[(size_t(y) * kW + x) * bpp + c]; };
    const Expect blue[] = {
        {0, 0, 20, "right 20, below 15, below-right 25"},
        {0, 1, 25, "up 10, right 25, below 90, up-right 20, below-right 80"},
        {0, 3, 90, "right 100, up 90, up-right 80"},
        {2, 0, 35, "first row as in grey"},
        {3, 3, 50, "last row as in grey"},
        {2, 1, 35, "interior as in grey"},
    };
    for (const auto& c : blue) EXPECT_EQ(at(c.x, c.y, 0), c.value) << bpp << ": " << c.why;
    EXPECT_EQ(at(0, 0, 1), 255 - 20) << "green is filtered on its own";
    EXPECT_EQ(at(3, 2, 2), 77);
    if (bpp == 4) {
      EXPECT_EQ(at(5, 0, 3), 5) << "border keeps the fourth byte";
    }
  }
}

TEST(ColourMedian, PaddedRowsKeepTheirPadding) {
  // 3 pixels of 3 bytes in rows of 11 bytes: two bytes of padding.
  std::vector<uint8_t> src(11 * 3, 9), dst(src.size(), 0);
  // Stride 11 with three 3-byte pixels leaves two padding bytes per row. dst starts at 0, so
  // equality shows the padding was copied.
  motionfx::ColourMedian(src.data(), dst.data(), 3, 3, 11, 3);
  EXPECT_EQ(dst, src);
}

// Only interior pixels are checked, against the six values, which exclude the pixel itself, right
// and down-right.
TEST(GreyMedian, InteriorIsTheMeanOfTheMiddleTwoOfSix) {
  std::mt19937 random(3);
  const int w = 37, h = 9;
  std::vector<uint8_t> src(w * h), dst(w * h);
  for (auto& v : src) v = uint8_t(random());
  motionfx::GreyMedian(src.data(), dst.data(), w, h);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      auto v = [&](int dx, int dy) { return src[(y + dy) * w + x + dx]; };
      uint8_t six[6] = {v(-1, -1), v(0, -1), v(1, -1), v(-1, 0), v(-1, 1), v(0, 1)};
      std::sort(six, six + 6);
      // The shift truncates an odd sum, as in 55 + 60 = 115 giving 57.
      ASSERT_EQ(dst[y * w + x], (six[2] + six[3]) >> 1) << x << "," << y;
    }
}

TEST(GreyMedian, DegenerateSizesUseWhatLiesInside) {
  // One column: first-column rules cut to in-image values; one pixel keeps itself.
  const uint8_t column[3] = {10, 40, 20};
  uint8_t out[3] = {};
  // On one column, only the in-image members of the first-column set remain: two values at the
  // ends, three in the middle.
  motionfx::GreyMedian(column, out, 1, 3);
  EXPECT_EQ(out[0], 25) << "self 10, below 40: mean of two";
  EXPECT_EQ(out[1], 20) << "up 10, self 40, below 20";
  EXPECT_EQ(out[2], 30) << "self 20, up 40";
  const uint8_t one = 99;
  uint8_t single = 0;
  // With bpp 1, ColourMedian writes nothing, so single stays 0.
  motionfx::ColourMedian(&one, &single, 1, 1, 1, 1);
  EXPECT_EQ(single, 0) << "one byte per pixel is no colour frame";
  motionfx::GreyMedian(&one, &single, 1, 1);
  EXPECT_EQ(single, 99);
}

namespace {

// The border rule written out per position, as (dx, dy) lists, to hold the
// bulk border paths to on random pictures.
uint8_t BorderByRule(const std::vector<uint8_t>& src, int w, int h, int step, int c, int x, int y, bool grey) {
  using Offsets = std::vector<std::pair<int, int>>;
  // Row tests come before column tests, so corners are matched before plain edges.
  const bool firstRow = y == 0, lastRow = y == h - 1, firstCol = x == 0, lastCol = x == w - 1;
  Offsets o;
  // Grey corners and first-column pixels include the pixel itself; colour ones use the right
  // neighbour instead.
  if (firstRow && firstCol) o = grey ? Offsets{{0, 0}, {0, 1}, {1, 1}} : Offsets{{1, 0}, {0, 1}, {1, 1}};
  else if (firstRow && lastCol) o = {{0, 0}, {0, 1}, {-1, 1}};
  else if (firstRow) o = {{-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  else if (lastRow && firstCol) o = grey ? Offsets{{0, 0}, {0, -1}, {1, -1}} : Offsets{{1, 0}, {0, -1}, {1, -1}};
  else if (lastRow && lastCol) o = {{-1, 0}, {-1, -1}, {0, -1}};
  else if (lastRow) o = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}};
  else if (firstCol)
    o = grey ? Offsets{{0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 1}} : Offsets{{0, -1}, {1, 0}, {0, 1}, {1, -1}, {1, 1}};
  else o = {{-1, -1}, {0, -1}, {-1, 0}, {-1, 1}, {0, 1}};
  std::vector<uint8_t> v;
  // Offsets are scaled by step and shifted by channel c, so one rule serves grey and colour.
  for (auto [dx, dy] : o) v.push_back(src[(size_t(y + dy) * w + x + dx) * step + c]);
  std::sort(v.begin(), v.end());
  // Every list here has three or five values, so v.size() / 2 picks the true middle.
  return v[v.size() / 2];
}

}  // namespace

TEST(Median, BorderMatchesTheRuleOnRandomPictures) {
  std::mt19937 random(5);
  // Sizes of at least 3 a side give each border position its full set, so no member falls outside
  // the picture.
  for (auto [w, h] : {std::pair{3, 3}, {7, 4}, {19, 11}}) {
    for (int step : {1, 3, 4}) {
      std::vector<uint8_t> src(size_t(w) * h * step), dst(src.size());
      for (auto& v : src) v = uint8_t(random());
      if (step == 1) {
        motionfx::GreyMedian(src.data(), dst.data(), w, h);
      } else {
        motionfx::ColourMedian(src.data(), dst.data(), w, h, w * step, step);
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Interior pixels are skipped here because the six-neighbour test already covers them.
          if (x > 0 && x < w - 1 && y > 0 && y < h - 1) continue;
          // Only the first three bytes are filtered; with step 4 the fourth is checked below
          // against the source byte.
          for (int c = 0; c < std::min(step, 3); ++c)
            ASSERT_EQ(dst[(size_t(y) * w + x) * step + c], BorderByRule(src, w, h, step, c, x, y, step == 1))
                << w << "x" << h << " step " << step << " at " << x << "," << y << " channel " << c;
          if (step == 4) {
            ASSERT_EQ(dst[(size_t(y) * w + x) * 4 + 3], src[(size_t(y) * w + x) * 4 + 3]);
          }
        }
    }
  }
}
