/*
 * Tests how ColourCorrector measures the shift between a frame and a reference in luminance
 * ranges, takes it back out, and blends the shift linearly between range centres. The reference is
 * either passed in or, when null, the first frame is stored as the reference. Frames come from
 * Frame, so all three colour bytes are equal, and whole-buffer comparisons also check that the
 * fourth byte survives. A return of 1 means the frame was corrected; 0 means it was refused and
 * copied as is. Moving pixels in the map and near-black reference pixels are left out of the
 * measurement.
 */
#include "motionfx/colour_corrector.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Every frame here is 40 x 30 = 1200 pixels with no row padding, so each call passes kW * bpp as
// the stride.
constexpr int kW = 40, kH = 30;

// A frame whose grey value at (x, y) comes from `value`; the fourth byte, if
// any, is 0xEE and must survive untouched.
std::vector<uint8_t> Frame(int bpp, const std::function<int(int, int)>& value) {
  // Sized exactly w * h * bpp, matching the unpadded stride the tests pass.
  std::vector<uint8_t> frame(size_t(kW) * kH * bpp);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Row-major offset of pixel (x, y); bpp is 3 or 4, and only 4 gets a fourth byte.
      uint8_t* p = &frame[(size_t(y) * kW + x) * bpp];
      p[0] = p[1] = p[2] = uint8_t(value(x, y));
      if (bpp == 4) p[3] = 0xEE;
    }
  return frame;
}

// Grey values spread over 80..170: luminance well inside what is measured.
int Texture(int x, int y) { return 80 + (x * 7 + y * 13) % 91; }

// Only the range count differs from the CorrectionParams defaults, so each test changes one thing.
CorrectionParams Ranges(int n) {
  CorrectionParams p;
  p.numberOfRanges = n;
  return p;
}

}  // namespace

// Ranges are numbered from 1. The centre table has n + 2 entries, and its ends are always 4 and
// 251. For n = 2 the split falls between 127 and 128; for n = 3 it falls between 85/86 and
// 168/169.
TEST(ColourCorrector, RangeTables) {
  struct Case {
    int n;
    std::vector<std::pair<int, int>> rangeOf;  // luminance -> range
    std::vector<int> centres;                  // index 0..n+1
  };
  const Case cases[] = {
      {1, {{0, 1}, {128, 1}, {255, 1}}, {4, 128, 251}},
      {2, {{0, 1}, {127, 1}, {128, 2}, {251, 2}, {255, 2}}, {4, 66, 190, 251}},
      {3, {{85, 1}, {86, 2}, {168, 2}, {169, 3}, {255, 3}}, {4, 45, 127, 210, 251}},
  };
  // One corrector is reused across all counts, so SetRangeCount must rebuild both tables and not
  // add to the previous ones.
  ColourCorrector corrector;
  for (const auto& c : cases) {
    corrector.SetRangeCount(c.n);
    for (auto [lum, range] : c.rangeOf) EXPECT_EQ(corrector.RangeOf(lum), range) << c.n << " ranges, lum " << lum;
    for (size_t k = 0; k < c.centres.size(); ++k) EXPECT_EQ(corrector.RangeCentre(int(k)), c.centres[k]) << c.n;
  }
}

// Comparing a frame with itself must leave every pixel as it is and record no correction, at both
// pixel sizes.
TEST(ColourCorrector, ReferenceIdenticalToTheFrameChangesNothing) {
  for (int bpp : {3, 4}) {
    ColourCorrector corrector;
    const auto frame = Frame(bpp, Texture);
    std::vector<uint8_t> out(frame.size());
    // The same buffer is passed as frame and reference; a null map means no pixel counts as
    // moving.
    EXPECT_EQ(corrector.Correct(kW, kH, kW * bpp, frame.data(), nullptr, frame.data(), out.data()), 1);
    EXPECT_EQ(out, frame) << bpp;
    EXPECT_EQ(corrector.Correction(1, 0), 0.0);
    EXPECT_EQ(corrector.Correction(2, 2), 0.0);
  }
}

// Every grey is 10 higher, so each pixel lands 10 above the reference, and taking 10 back must
// restore the reference byte for byte.
TEST(ColourCorrector, UniformShiftIsTakenBackAgainstEitherReference) {
  for (int bpp : {3, 4}) {
    const auto reference = Frame(bpp, Texture);
    const auto brighter = Frame(bpp, [](int x, int y) { return Texture(x, y) + 10; });
    std::vector<uint8_t> out(reference.size());

    ColourCorrector given;
    EXPECT_EQ(given.Correct(kW, kH, kW * bpp, brighter.data(), nullptr, reference.data(), out.data()), 1);
    EXPECT_EQ(out, reference) << bpp << " bytes, reference given";
    // The recorded correction is positive for a frame brighter than its reference.
    EXPECT_EQ(given.Correction(2, 1), 10.0);

    // Without a reference the first frame becomes the stored one.
    ColourCorrector stored;
    // Storing the first frame leaves it unchanged, since it is compared with itself.
    EXPECT_EQ(stored.Correct(kW, kH, kW * bpp, reference.data(), nullptr, nullptr, out.data()), 1);
    EXPECT_EQ(out, reference);
    EXPECT_TRUE(stored.HasStoredReference());
    // The second call has no reference argument, so the 10 can only be measured against the stored
    // frame.
    EXPECT_EQ(stored.Correct(kW, kH, kW * bpp, brighter.data(), nullptr, nullptr, out.data()), 1);
    EXPECT_EQ(out, reference) << bpp << " bytes, stored reference";
  }
}

// The corrector is not reset between the two calls, so whether the -60 frame is refused depends on
// the +60 measured just before it. Both shifted textures stay within 20..230, so no pixel is
// dropped for being too dark.
TEST(ColourCorrector, JumpingShiftsRefuseTheFrame) {
  ColourCorrector corrector;
  corrector.SetParams(Ranges(1));
  const auto reference = Frame(3, Texture);
  const auto up = Frame(3, [](int x, int y) { return Texture(x, y) + 60; });
  const auto down = Frame(3, [](int x, int y) { return Texture(x, y) - 60; });
  std::vector<uint8_t> out(reference.size());
  // +60: variation 6, below 12.
  EXPECT_EQ(corrector.Correct(kW, kH, kW * 3, up.data(), nullptr, reference.data(), out.data()), 1);
  EXPECT_EQ(out, reference);
  // Then -60: variation 12 + 5.4 > 12, refused with the plain copy.
  EXPECT_EQ(corrector.Correct(kW, kH, kW * 3, down.data(), nullptr, reference.data(), out.data()), 0);
  // A refused frame comes back uncorrected: out matches the shifted input, not the reference.
  EXPECT_EQ(out, down);
}

TEST(ColourCorrector, MovingAndNearClippingPixelsAreNotMeasured) {
  const auto reference = Frame(3, Texture);
  // The left half is 30 brighter but marked moving.
  const auto frame = Frame(3, [](int x, int y) { return Texture(x, y) + (x < kW / 2 ? 30 : 0); });
  // The map has one byte per pixel, and 255 marks the left half as moving.
  std::vector<uint8_t> map(size_t(kW) * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW / 2; ++x) map[size_t(y) * kW + x] = 255;
  std::vector<uint8_t> out(frame.size());
  ColourCorrector corrector;
  // Only the static right half is measured and it shows no shift, so even the brightened moving
  // half is left untouched.
  EXPECT_EQ(corrector.Correct(kW, kH, kW * 3, frame.data(), map.data(), reference.data(), out.data()), 1);
  EXPECT_EQ(out, frame);

  // A reference darker than luminance 4 says nothing about the shift.
  const auto black = Frame(3, [](int, int) { return 2; });
  const auto lit = Frame(3, [](int, int) { return 12; });
  ColourCorrector dark;
  EXPECT_EQ(dark.Correct(kW, kH, kW * 3, lit.data(), nullptr, black.data(), out.data()), 1);
  EXPECT_EQ(out, lit);
}

// With two ranges, the 40s fall in range 1 and the 210s in range 2, according to the split in
// RangeTables. The first gives +10 and the second -10, and only pixels between the centres get a
// blend of the two.
TEST(ColourCorrector, ShiftsFollowLuminanceBetweenRangeCentres) {
  // Dark pixels drifted +10, bright ones -10; two mid-grey pixels, marked
  // moving so they are not measured, show the shift between the centres.
  const auto value = [](bool shifted) {
    return [shifted](int x, int y) {
      if (y == 0 && x < 2) return x == 0 ? 128 : 100;  // mid greys, unshifted
      return x < kW / 2 ? 40 + (shifted ? 10 : 0) : 210 - (shifted ? 10 : 0);
    };
  };
  const auto reference = Frame(3, value(false));
  const auto frame = Frame(3, value(true));
  std::vector<uint8_t> out(frame.size()), map(size_t(kW) * kH, 0);
  // Pixels (0, 0) and (1, 0) are the mid greys; marking them moving keeps them out of range 1's
  // measurement.
  map[0] = map[1] = 255;
  ColourCorrector corrector;  // two ranges: centres 66 and 190
  EXPECT_EQ(corrector.Correct(kW, kH, kW * 3, frame.data(), map.data(), reference.data(), out.data()), 1);
  // Offset (5 * kW + 3) * 3 is the first byte of pixel (3, 5), well inside the dark half.
  EXPECT_EQ(out[size_t(5 * kW + 3) * 3], 40) << "at or below the first centre: +10 taken back";
  EXPECT_EQ(out[size_t(5 * kW + 30) * 3], 210) << "at or above the last centre: -10 taken back";
  EXPECT_EQ(out[0], 128) << "128 lies halfway between 66 and 190: no shift";
  EXPECT_EQ(out[3], 96) << "100: 10 - 20 * 34 / 124 = 4.5, truncated to 4";
}

// With no samples in range 2, its correction comes out as 3, halfway between range 1's 12 and
// range 3's -6.
TEST(ColourCorrector, MissingMiddleRangeIsInterpolated) {
  // Three ranges; nothing lies in the middle one (86..168).
  const auto value = [](int dark_shift, int bright_shift) {
    return [=](int x, int) { return x < kW / 2 ? 50 + dark_shift : 200 + bright_shift; };
  };
  const auto reference = Frame(3, value(0, 0));
  // Dark pixels become 62 (range 1, at most 85) and bright ones 194 (range 3, from 169).
  const auto frame = Frame(3, value(12, -6));
  std::vector<uint8_t> out(frame.size());
  ColourCorrector corrector;
  corrector.SetParams(Ranges(3));
  EXPECT_EQ(corrector.Correct(kW, kH, kW * 3, frame.data(), nullptr, reference.data(), out.data()), 1);
  EXPECT_EQ(corrector.Correction(1, 0), 12.0);
  EXPECT_EQ(corrector.Correction(3, 0), -6.0);
  EXPECT_EQ(corrector.Correction(2, 0), 3.0);
  // Between the centres (45, 127, 210) the shift follows the interpolated one.
  EXPECT_EQ(out[0], 52) << "62: 12 + (3 - 12) * 17 / 82 = 10.1";
  EXPECT_EQ(out[size_t(kW - 1) * 3], 198) << "194: -6 - (-6 - 3) * 16 / 83 = -4.3";
}

// No stored reference exists until a Correct call has been made without one. ClearState drops it,
// and a frame of a different size replaces it.
TEST(ColourCorrector, StoredReferenceLifecycle) {
  const auto a = Frame(3, Texture);
  std::vector<uint8_t> out(a.size()), copy(a.size());
  ColourCorrector corrector;
  EXPECT_FALSE(corrector.CopyStoredReference(copy.data(), copy.size()));
  corrector.Correct(kW, kH, kW * 3, a.data(), nullptr, nullptr, out.data());
  // ASSERT here because the comparison below is only meaningful once a copy was made.
  ASSERT_TRUE(corrector.CopyStoredReference(copy.data(), copy.size()));
  EXPECT_EQ(copy, a);
  corrector.ClearState();
  EXPECT_FALSE(corrector.HasStoredReference());

  // A new geometry drops the stored reference and stores the new frame.
  corrector.Correct(kW, kH, kW * 3, a.data(), nullptr, nullptr, out.data());
  const std::vector<uint8_t> small(4 * 4 * 3, 99);
  std::vector<uint8_t> smallOut(small.size());
  EXPECT_EQ(corrector.Correct(4, 4, 12, small.data(), nullptr, nullptr, smallOut.data()), 1);
  // smallOut is reused as the copy target; its size fits the 4 x 4 x 3 stored frame.
  EXPECT_TRUE(corrector.CopyStoredReference(smallOut.data(), smallOut.size()));
  EXPECT_EQ(smallOut, small);
}

// A null frame, a null output or a zero width all return 1 without writing to out or storing a
// reference.
TEST(ColourCorrector, MissingBuffersAndSizesDoNothing) {
  ColourCorrector corrector;
  std::vector<uint8_t> frame(12, 7), out(12, 1);
  EXPECT_EQ(corrector.Correct(2, 2, 6, nullptr, nullptr, nullptr, out.data()), 1);
  EXPECT_EQ(corrector.Correct(2, 2, 6, frame.data(), nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(corrector.Correct(0, 2, 6, frame.data(), nullptr, nullptr, out.data()), 1);
  EXPECT_EQ(out, std::vector<uint8_t>(12, 1));
  EXPECT_FALSE(corrector.HasStoredReference());
}
