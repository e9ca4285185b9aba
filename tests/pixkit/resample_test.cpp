/*
 * Checks Resample against a plain two-pass reference built from the same contribution lists, then
 * pins single cases: an exact copy at the same size, box enlarging with its fixed-point rounding,
 * narrow kernels without black edges, a wide Hamming that does not shift a ramp, progress
 * reporting and cancellation, refused arguments, and Bitmap::Scale's 1 or 0 result. The reference
 * weighs whole bytes with integer weights summed in 64 bits and turns each sum into a byte with
 * Out, which treats sums as having 16 fraction bits. Every comparison is byte for byte, so any
 * change to rounding, band layout or pass order shows up.
 */
#include "pixkit/resample.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "contributions.h"
#include "pixkit/bitmap.h"

using namespace APP_GUI;

namespace {

// A fixed seed per stream makes every case reproducible while each case gets different bytes.
std::vector<uint8_t> RandomBytes(size_t n, unsigned stream) {
  std::mt19937 rng(stream);
  std::vector<uint8_t> bytes(n);
  for (auto& b : bytes) b = uint8_t(rng());
  return bytes;
}

// Sums carry 16 fraction bits: anything under 65536 gives 0, 256 << 16 or more gives 255, else the
// integer part; 32767 · 510 = 16711170 gives 254.
uint8_t Out(uint64_t sum) { return sum <= 65535 ? 0 : sum >= 16777216 ? 255 : uint8_t(sum >> 16); }

// The two passes pixel by pixel, column by column, straight from the
// contribution lists: what the banded, per-channel-count code must match.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh, int ch,
                               const Filter& filter) {
  // The intermediate picture has the target width and the source height.
  std::vector<uint8_t> mid(size_t(dw) * sh * ch);
  const auto horizontal = detail::BuildContributions(sw, dw, filter);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < dw; ++x)
      for (int c = 0; c < ch; ++c) {
        uint64_t sum = 0;
        const auto& t = horizontal.targets[size_t(x)];
        for (int k = 0; k < t.count; ++k)
          sum += uint64_t(horizontal.WeightsOf(t)[k]) * src[(size_t(y) * sw + t.first + k) * ch + c];
        // When the width is kept, the source byte is copied rather than weighed, matching the
        // exact copy Resample makes for an unchanged axis.
        mid[(size_t(y) * dw + x) * ch + c] = sw == dw ? src[(size_t(y) * sw + x) * ch + c] : Out(sum);
      }
  std::vector<uint8_t> out(size_t(dw) * dh * ch);
  const auto vertical = detail::BuildContributions(sh, dh, filter);
  for (int x = 0; x < dw; ++x)
    for (int y = 0; y < dh; ++y)
      for (int c = 0; c < ch; ++c) {
        uint64_t sum = 0;
        const auto& t = vertical.targets[size_t(y)];
        for (int k = 0; k < t.count; ++k)
          sum += uint64_t(vertical.WeightsOf(t)[k]) * mid[(size_t(t.first + k) * dw + x) * ch + c];
        // The same rule for an unchanged height in the vertical pass.
        out[(size_t(y) * dw + x) * ch + c] = sh == dh ? mid[(size_t(y) * dw + x) * ch + c] : Out(sum);
      }
  return out;
}

std::vector<uint8_t> Scaled(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh, int ch,
                            const Filter& filter) {
  // The 0xCD fill makes any byte Resample fails to write show up as a mismatch.
  std::vector<uint8_t> out(size_t(dw) * dh * ch, 0xCD);
  EXPECT_TRUE(Resample(src.data(), sw, sh, out.data(), dw, dh, unsigned(ch), filter));
  return out;
}

}  // namespace

TEST(Resample, SameSizeCopiesExactly) {
  const auto src = RandomBytes(13 * 7 * 4, 1);
  EXPECT_EQ(Scaled(src, 13, 7, 13, 7, 4, GaussianFilter()), src);
}

TEST(Resample, BoxEnlargingTwoToFourTurnsFullIntoOneLess) {
  // Two pixels: the first (255, 0, 200, 255), the second (255, 0, 100, 1).
  const std::vector<uint8_t> src = {255, 0, 200, 255, 255, 0, 100, 1};
  // An alpha of 1 weighed alone gives 65535, which Out turns into 0.
  const std::vector<uint8_t> want = {254, 0, 199, 254,  // source 0 alone
                                     254, 0, 149, 127,  // half of each: (32767 * sum) >> 16
                                     254, 0, 99,  0,    // source 1 alone
                                     254, 0, 99,  0};
  EXPECT_EQ(Scaled(src, 2, 1, 4, 1, 4, BoxFilter(0.5)), want);
  // The same along the columns.
  EXPECT_EQ(Scaled(src, 1, 2, 1, 4, 4, BoxFilter(0.5)), want);
}

// Sizes that cross the column bands, shrink and enlarge each way, and one
// axis kept, for every channel count.
TEST(Resample, MatchesThePassesDoneColumnByColumn) {
  const struct {
    int sw, sh, dw, dh;
  } sizes[] = {{300, 7, 301, 9}, {640, 3, 5, 20}, {9, 40, 700, 11}, {17, 17, 17, 5}, {33, 6, 12, 6}, {1, 1, 3, 2}};
  unsigned stream = 10;
  for (int ch = 1; ch <= 4; ++ch)
    for (unsigned kind = 0; kind < 5; ++kind)
      for (const auto& s : sizes) {
        // Gaussian gets width 3, its default reach; every other kind gets width 1.
        const auto filter = CreateFilter(kind, kind == 2 ? 3.0 : 1.0);
        const auto src = RandomBytes(size_t(s.sw) * s.sh * ch, ++stream);
        EXPECT_EQ(Scaled(src, s.sw, s.sh, s.dw, s.dh, ch, *filter), Reference(src, s.sw, s.sh, s.dw, s.dh, ch, *filter))
            << "channels " << ch << " kind " << kind << " " << s.sw << "x" << s.sh << " -> " << s.dw << "x" << s.dh;
      }
}

// The thumbnail default (bilinear, width 0.5) and the narrow kernels enlarge
// a flat grey picture without black rows, columns or corners.
TEST(Resample, NarrowKernelsEnlargeWithoutBlackPixels) {
  const struct {
    unsigned kind;
    int from, to;
  } cases[] = {{1, 4, 8}, {1, 3, 10}, {0, 2, 5}, {3, 2, 5}, {4, 2, 5}, {4, 5, 16}};
  for (const auto& c : cases) {
    const auto filter = CreateFilter(c.kind, 0.5);
    // A flat grey of 200; the bound of 197 leaves room for fixed-point truncation, while a black
    // or darkened edge pixel would fall far below it.
    const std::vector<uint8_t> src(size_t(c.from) * c.from * 4, 200);
    const auto out = Scaled(src, c.from, c.from, c.to, c.to, 4, *filter);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_GE(out[i], 197) << "kind " << c.kind << " " << c.from << " -> " << c.to << " byte " << i;
  }
}

// A ramp enlarged with Hamming of width 3 stays where it was: each target is
// close to the ramp's value at its centre, not at a side lobe 2-3 pixels off.
TEST(Resample, WideHammingDoesNotShiftThePicture) {
  const int n = 20, m = 40;
  std::vector<uint8_t> src(n);
  // The ramp is 0, 10, ..., 190, so target i should be near 10 · i · 20 / 40 = 5i, e.g. 100 at
  // target 20; the loop keeps clear of both ends, where the kernel reaches past the border.
  for (int k = 0; k < n; ++k) src[size_t(k)] = uint8_t(10 * k);
  const auto out = Scaled(src, n, 1, m, 1, 1, HammingFilter(3.0));
  for (int i = 6; i < m - 8; ++i) EXPECT_NEAR(out[size_t(i)], 10.0 * i * n / m, 3.0) << "target " << i;
}

TEST(Resample, ReportsProgressByRowsThenColumnsAndCanBeCancelled) {
  const auto src = RandomBytes(40 * 30 * 4, 3);
  std::vector<uint8_t> out(400 * 7 * 4);
  std::vector<unsigned> seen;
  // The first pass runs over the 30 source rows, the second over the 400 target columns.
  ASSERT_TRUE(Resample(src.data(), 40, 30, out.data(), 400, 7, 4, BilinearFilter(),
                       [&](unsigned percent) { return seen.push_back(percent), true; }));
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0u);
  EXPECT_EQ(seen.back(), 100u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // One call per source row below 50, then the column bands from 50.
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](unsigned p) { return p < 50; }), 30);
  EXPECT_GT(std::count_if(seen.begin(), seen.end(), [](unsigned p) { return p >= 50 && p < 100; }), 1);

  // The callback refuses at its first percent of stopAt or more, so the calls are those reported
  // below stopAt plus the refusing one; at 0 the first report refuses, and refusing the final 100
  // still makes Resample return false.
  for (unsigned stopAt : {0u, 50u, 100u}) {
    size_t calls = 0;
    EXPECT_FALSE(Resample(src.data(), 40, 30, out.data(), 400, 7, 4, BilinearFilter(), [&](unsigned percent) {
      return ++calls, percent < stopAt;
    })) << stopAt;
    EXPECT_EQ(calls, stopAt == 0
                         ? 1u
                         : size_t(std::count_if(seen.begin(), seen.end(), [&](unsigned p) { return p < stopAt; })) + 1)
        << stopAt;
  }
}

TEST(Resample, RefusesWhatItCannotTake) {
  std::vector<uint8_t> px(64, 1);
  const BoxFilter box;
  // Zero source width, negative target height, channel counts 0 and 5 outside 1 to 4, and a null
  // source are each refused.
  EXPECT_FALSE(Resample(px.data(), 0, 2, px.data(), 2, 2, 4, box));
  EXPECT_FALSE(Resample(px.data(), 2, 2, px.data(), 2, -1, 4, box));
  EXPECT_FALSE(Resample(px.data(), 2, 2, px.data(), 2, 2, 0, box));
  EXPECT_FALSE(Resample(px.data(), 2, 2, px.data(), 2, 2, 5, box));
  EXPECT_FALSE(Resample(nullptr, 2, 2, px.data(), 2, 2, 4, box));
}

TEST(BitmapScale, ReturnsOneForAScaledBitmapAndZeroForWhatItCannotScale) {
  ArgbBitmap source(6, 4), target(3, 2), empty;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) source.SetPixel(x, y, 0xFF336699);
  const BilinearFilter filter;
  // Six by four halved to three by two over four channels.
  ASSERT_EQ(Bitmap::Scale(source, target, filter, 4), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(target.Pixel(x, y), 0xFD316497u) << x << "," << y;
  // Empty bitmaps on either side and channel counts outside 1 to 4 return 0 rather than 1.
  EXPECT_EQ(Bitmap::Scale(empty, target, filter, 4), 0);
  EXPECT_EQ(Bitmap::Scale(source, empty, filter, 4), 0);
  EXPECT_EQ(Bitmap::Scale(source, target, filter, 0), 0);
  EXPECT_EQ(Bitmap::Scale(source, target, filter, 5), 0);
}
