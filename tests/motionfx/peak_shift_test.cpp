#include "peak_shift.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace {

using Histogram = std::array<uint32_t, motionfx::kHistogramBins>;

// Counts by difference (bin = difference + 256).
Histogram Counts(std::map<int, uint32_t> by_difference) {
  Histogram h{};
  for (auto [d, n] : by_difference) h[size_t(d + 256)] = n;
  return h;
}

}  // namespace

TEST(WindowPeak, FindsTheMiddleOfTiedWindows) {
  struct Case {
    const char* name;
    std::map<int, uint32_t> counts;
    int peak;
  };
  const Case cases[] = {
      {"empty", {}, 0},
      {"one bin at 0", {{0, 50}}, 0},
      {"one bin at +10", {{10, 50}}, 10},
      {"one bin at -37", {{-37, 5}}, -37},
      {"two equal bins 4 apart", {{2, 9}, {6, 9}}, 4},
      {"heavier side wins", {{0, 10}, {30, 11}}, 30},
      // Windows are 17 bins: bins 20 apart never share one, so the first run of
      // tied windows is the one around the lower bin.
      {"far apart ties take the first", {{-10, 7}, {10, 7}}, -10},
      {"bin 0 is beyond the first candidates", {{-256, 3}}, -252},
  };
  for (const auto& c : cases) EXPECT_EQ(motionfx::WindowPeak(Counts(c.counts).data()), c.peak) << c.name;
}

TEST(PeakShift, FitsAParabolaThroughTheDominantRun) {
  // A symmetric peak: the vertex sits exactly on the middle bin.
  auto symmetric = Counts({{9, 60}, {10, 100}, {11, 60}});
  EXPECT_NEAR(motionfx::PeakShift(symmetric.data(), 64), 10.0, 1e-9);
  // Leaning right: y = -25x^2 + 15x + 100 around bin 3, vertex at 3.3.
  auto leaning = Counts({{2, 60}, {3, 100}, {4, 90}});
  EXPECT_NEAR(motionfx::PeakShift(leaning.data(), 64), 3.3, 1e-9);
}

TEST(PeakShift, WindowPeakOrNoShiftWhenNoVertexFits) {
  struct Case {
    const char* name;
    std::map<int, uint32_t> counts;
    int pixel_difference;
    double shift;
  };
  const Case cases[] = {
      {"fewer than three bins at half the peak", {{4, 20}, {5, 100}, {6, 20}}, 64, 5.0},
      {"bins outside the pixel difference are not fitted", {{-9, 50}, {-10, 100}, {-11, 50}}, 9, -10.0},
      {"a flat top fits no parabola: no shift", {{1, 100}, {2, 100}, {3, 100}}, 64, 0.0},
  };
  for (const auto& c : cases) {
    auto h = Counts(c.counts);
    EXPECT_DOUBLE_EQ(motionfx::PeakShift(h.data(), c.pixel_difference), c.shift) << c.name;
  }
}
