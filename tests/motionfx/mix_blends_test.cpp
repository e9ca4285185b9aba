#include "mix_blends.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MixBlends, OnePixelArithmetic) {
  // out 100, picture or snapshot value 200 with alpha 128, and a mask of 128.
  struct Case {
    const char* name;
    bool masked;
    uint8_t image, movie, camera;
  };
  const Case cases[] = {
      {"no mask", false, 150, 249, 0},  // (200*128 + 100*127) / 255; (100*127 + 200*255) / 255
      {"mask 128", true, 125, 175, 150},
  };
  for (const auto& c : cases) {
    for (int bpp : {3, 4}) {
      const uint8_t mask = 128;
      const uint8_t* m = c.masked ? &mask : nullptr;
      std::vector<uint8_t> out(size_t(bpp), 100), picture = {200, 200, 200, 128};
      out[size_t(bpp) - 1] = bpp == 4 ? 7 : 100;
      motionfx::BlendImage(out.data(), 1, 1, bpp, picture.data(), m);
      EXPECT_EQ(out[0], c.image) << c.name;
      if (bpp == 4) {
        EXPECT_EQ(out[3], 7) << "the fourth byte keeps the camera's";
      }
      std::fill_n(out.begin(), 3, 100);
      motionfx::BlendMovie(out.data(), 1, 1, bpp, picture.data(), false, m);
      EXPECT_EQ(out[1], c.movie) << c.name;
      if (c.masked) {
        std::fill_n(out.begin(), 3, 100);
        const std::vector<uint8_t> source(size_t(bpp), 200);
        motionfx::BlendMask(out.data(), source.data(), 1, 1, bpp, m);
        EXPECT_EQ(out[2], c.camera);
      }
    }
  }
}

TEST(MixBlends, MovieRowsFollowTheFrameOrder) {
  // Snapshots are top-down: row 0 is the top. A bottom-up frame takes it last.
  const std::vector<uint8_t> snapshot = {10, 10, 10, 255, 90, 90, 90, 255};  // 1 x 2: top, bottom
  std::vector<uint8_t> frame(6, 0);
  motionfx::BlendMovie(frame.data(), 1, 2, 3, snapshot.data(), true, nullptr);
  EXPECT_EQ(frame[0], 90) << "storage row 0 is the bottom";
  EXPECT_EQ(frame[3], 10);
  motionfx::BlendMovie(frame.data(), 1, 2, 3, snapshot.data(), false, nullptr);
  EXPECT_EQ(frame[0], 10);
}

TEST(MixBlends, SoftEdgesRampAcrossTheSilhouette) {
  // A silhouette edge between columns 3 and 4, the same on every row.
  const int w = 8, h = 5;
  auto edge = [&](int internal, int external) {
    std::vector<uint8_t> mask(size_t(w) * h), scratch(mask.size() + size_t(w));
    for (int y = 0; y < h; ++y)
      for (int x = 4; x < w; ++x) mask[size_t(y) * w + x] = 255;
    motionfx::SoftEdges(mask.data(), w, h, internal, external, scratch.data());
    return std::vector<uint8_t>(mask.begin() + 2 * w, mask.begin() + 3 * w);  // a middle row
  };
  // Outside: spread 250 at column 3, (250 - 245) * 255 / 20; inside: 255 - that.
  EXPECT_EQ(edge(2, 2), (std::vector<uint8_t>{0, 0, 0, 63, 192, 255, 255, 255}));
  EXPECT_EQ(edge(0, 0), (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255})) << "hard edge";
  // Wider edges: 20 a side ramps over several pixels and keeps falling outwards.
  const auto wide = edge(20, 20);
  for (int x = 1; x < w; ++x) EXPECT_LE(wide[size_t(x - 1)], wide[size_t(x)]) << x;
  EXPECT_GT(wide[0], 0);
  EXPECT_LT(wide[7], 255);
}

TEST(MixBlends, NearestNeighbourRescale) {
  // 2 x 2 pixels (a number each) onto 4 x 3.
  std::vector<uint8_t> source(16, 255);
  for (size_t i = 0; i < 4; ++i) source[4 * i] = source[4 * i + 1] = source[4 * i + 2] = uint8_t(i + 1);
  std::vector<uint8_t> out(4 * 3 * 4);
  motionfx::RescaleNearest(source.data(), 2, 2, out.data(), 4, 3);
  std::vector<uint8_t> picked;
  for (size_t i = 0; i < out.size(); i += 4) picked.push_back(out[i]);
  // Rows take source rows 0, 0, 1 (y * 2 / 3); columns 0, 0, 1, 1.
  EXPECT_EQ(picked, (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4}));
  // Read in the other row order: as if the source were turned over first,
  // so rows 1, 1, 0; at the same size, the rows reversed.
  motionfx::RescaleNearest(source.data(), 2, 2, out.data(), 4, 3, true);
  picked.clear();
  for (size_t i = 0; i < out.size(); i += 4) picked.push_back(out[i]);
  EXPECT_EQ(picked, (std::vector<uint8_t>{3, 3, 4, 4, 3, 3, 4, 4, 1, 1, 2, 2}));
  motionfx::RescaleNearest(source.data(), 2, 2, out.data(), 2, 2, true);
  EXPECT_EQ(std::vector<uint8_t>({out[0], out[4], out[8], out[12]}), (std::vector<uint8_t>{3, 4, 1, 2}));
}

namespace {

// The spread walked pixel by pixel, raising neighbours as each is visited.
void SpreadByRule(std::vector<uint8_t>& img, int w, int h) {
  auto raise = [&](int x, int y, int v) {
    if (x >= 0 && x < w && y >= 0 && y < h && img[size_t(y) * w + x] < v) img[size_t(y) * w + x] = uint8_t(v);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = img[size_t(y) * w + x];
      if (v > 5) raise(x + 1, y, v - 5), raise(x, y + 1, v - 5);
      if (v > 7) raise(x - 1, y + 1, v - 7), raise(x + 1, y + 1, v - 7);
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      const int v = img[size_t(y) * w + x];
      if (v > 5) raise(x - 1, y, v - 5), raise(x, y - 1, v - 5);
      if (v > 7) raise(x - 1, y - 1, v - 7), raise(x + 1, y - 1, v - 7);
    }
}

}  // namespace

TEST(MixBlends, SpreadMatchesThePixelWalk) {
  uint32_t state = 9;
  for (auto [w, h] : {std::pair{1, 1}, {1, 9}, {9, 1}, {23, 17}}) {
    std::vector<uint8_t> img(size_t(w) * h);
    for (auto& v : img) {
      state = state * 1664525u + 1013904223u;
      v = (state >> 28) < 2 ? uint8_t(state >> 20) : 0;  // sparse values of every size
    }
    auto expected = img;
    SpreadByRule(expected, w, h);
    std::vector<uint8_t> row(static_cast<size_t>(w));
    motionfx::Spread(img.data(), w, h, row.data());
    EXPECT_EQ(img, expected) << w << "x" << h;
  }
}
