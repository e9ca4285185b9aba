/*
 * Tests BuildContributions, which for resizing a line of n source pixels to m targets gives each
 * target a first source pixel, a count and 16-bit fixed-point weights read through WeightsOf.
 * Exact weights are checked for one box and one bilinear case, then the fallback to the nearest
 * source pixel. Every kernel is then checked for weights that add up to 65535 less truncation and
 * centre on the target, and for ranges that stay inside the picture even with nonsensical widths.
 * ExpectContributions compares a whole result target by target against Expected entries.
 */
#include "contributions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace APP_GUI;
using detail::BuildContributions;
using detail::Contributions;

namespace {

struct Expected {
  int first;
  std::vector<uint32_t> weights;
};

void ExpectContributions(const Contributions& got, const std::vector<Expected>& want, const std::string& what) {
  ASSERT_EQ(got.targets.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const auto& c = got.targets[i];
    EXPECT_EQ(c.first, want[i].first) << what << " target " << i;
    // Copies exactly count weights starting at the target's WeightsOf pointer.
    const std::vector<uint32_t> weights(got.WeightsOf(c), got.WeightsOf(c) + c.count);
    EXPECT_EQ(weights, want[i].weights) << what << " target " << i;
  }
}

}  // namespace

TEST(Contributions, BoxEnlargingTwoToFour) {
  // Targets 0 and 1 start at source 0 and targets 2 and 3 at source 1. Target 1 splits sources 0
  // and 1 evenly, each half of 65535 truncated to 32767.
  ExpectContributions(BuildContributions(2, 4, BoxFilter(0.5)),
                      {{0, {65535}}, {0, {32767, 32767}}, {1, {65535}}, {1, {65535}}}, "box 2 -> 4");
}

TEST(Contributions, BilinearShrinkingHundredToTenIsATriangleOfTenEachSide) {
  // Shrinking by 0.1 stretches the unit triangle to ten source pixels each side, so it covers up
  // to 19 sources.
  const Contributions con = BuildContributions(100, 10, BilinearFilter(1.0));
  ASSERT_EQ(con.targets.size(), 10u);
  // Target 0 sits on source 0: the half triangle 10, 9, ..., 1 over 55.
  std::vector<uint32_t> edge;
  // The half triangle sums to 55, so the first weight is 10 / 55 * 65535 = 11915.45, truncated to
  // 11915.
  for (int d = 0; d < 10; ++d) edge.push_back(uint32_t((10 - d) / 55.0 * 65535));
  // Target 5 sits on source 50: the whole triangle over sources 41 to 59.
  std::vector<uint32_t> whole;
  // Weights 1 to 10 and back to 1 sum to 100; the centre weight is 10 / 100 * 65535, truncated to
  // 6553.
  for (int k = 41; k <= 59; ++k) whole.push_back(uint32_t((10 - std::abs(50 - k)) / 100.0 * 65535));
  EXPECT_EQ(con.targets[0].first, 0);
  EXPECT_EQ(std::vector<uint32_t>(con.WeightsOf(con.targets[0]), con.WeightsOf(con.targets[0]) + con.targets[0].count),
            edge);
  EXPECT_EQ(con.targets[5].first, 41);
  EXPECT_EQ(std::vector<uint32_t>(con.WeightsOf(con.targets[5]), con.WeightsOf(con.targets[5]) + con.targets[5].count),
            whole);
}

// Where no kernel value in a target's range is positive, the target takes the
// source pixel nearest its centre (halves go up, clamped to the picture)
// instead of being black.
TEST(Contributions, NothingKeptTakesTheNearestSourcePixel) {
  const struct {
    const char* what;
    std::shared_ptr<Filter> filter;
    int from, to;
    int target, source;
  } cases[] = {
      {"bilinear 0.5, centre on a half", std::make_shared<BilinearFilter>(0.5), 2, 4, 1, 1},
      {"bilinear 0.5, half beyond the last pixel", std::make_shared<BilinearFilter>(0.5), 2, 4, 3, 1},
      {"bilinear 0.5 on every other row", std::make_shared<BilinearFilter>(0.5), 10, 20, 7, 4},
      {"box 0.5, last column of a 2.5x enlargement", std::make_shared<BoxFilter>(0.5), 2, 5, 4, 1},
      {"hamming 0.5, last column", std::make_shared<HammingFilter>(0.5), 2, 5, 4, 1},
      {"blackman 0.5, last column", std::make_shared<BlackmanFilter>(0.5), 2, 5, 4, 1},
  };
  for (const auto& c : cases) {
    const Contributions con = BuildContributions(c.from, c.to, *c.filter);
    const auto& t = con.targets[size_t(c.target)];
    EXPECT_EQ(t.first, c.source) << c.what;
    ASSERT_EQ(t.count, 1) << c.what;
    EXPECT_EQ(*con.WeightsOf(t), 65535u) << c.what;
  }
}

// Every target of every kernel draws on pixels inside the picture with
// weights that sum to the whole (less truncation), centred where the target
// is: a kernel with several positive lobes (Hamming wider than 1) must not
// pull a target towards a side lobe.
TEST(Contributions, WeightsAreWholeAndCentredForEveryKernel) {
  const double widths[] = {0.5, 1.0, 2.0, 3.0};
  const int sizes[][2] = {{10, 20}, {20, 10}, {7, 13}, {100, 10}, {10, 37}, {64, 63}};
  // Kinds 0 to 4 of CreateFilter, each at four widths, over enlargements and shrinks.
  for (unsigned kind = 0; kind < 5; ++kind)
    for (double width : widths)
      for (const auto& size : sizes) {
        const int n = size[0], m = size[1];
        const auto filter = CreateFilter(kind, width);
        const Contributions con = BuildContributions(n, m, *filter);
        const double scale = double(m) / n;
        // When shrinking, the kernel is stretched by 1 / scale, so its reach in source pixels
        // grows.
        const double support = scale < 1 ? width / scale : width;
        const std::string what = "kind " + std::to_string(kind) + " width " + std::to_string(width) + " " +
                                 std::to_string(n) + " -> " + std::to_string(m);
        ASSERT_EQ(con.targets.size(), size_t(m)) << what;
        for (int i = 0; i < m; ++i) {
          const auto& t = con.targets[size_t(i)];
          ASSERT_GE(t.count, 1) << what << " target " << i;
          ASSERT_GE(t.first, 0) << what << " target " << i;
          ASSERT_LE(t.first + t.count, n) << what << " target " << i;
          uint64_t sum = 0;
          double moment = 0;
          for (int k = 0; k < t.count; ++k) {
            sum += con.WeightsOf(t)[k];
            moment += double(con.WeightsOf(t)[k]) * (t.first + k);
          }
          EXPECT_LE(sum, 65535u) << what << " target " << i;
          // Truncating each weight loses less than one unit, so the sum can fall short of 65535 by
          // at most the count.
          EXPECT_GE(sum, 65535u - uint64_t(t.count)) << what << " target " << i;
          const double centre = i / scale;
          // The centre is checked only where the whole support lies inside the picture, since cut
          // kernels at the edges are lopsided.
          if (centre - support >= 0 && centre + support <= n - 1) {
            EXPECT_NEAR(moment / double(sum), centre, 0.5) << what << " target " << i;
          }
        }
      }
}

TEST(Contributions, OddWidthsStayInsideThePicture) {
  // Zero, negative, huge, NaN and infinite widths must still give each target at least one source
  // inside 0..n.
  const double widths[] = {0.0, -2.0, 1e300, -1e300, std::nan(""), INFINITY};
  for (unsigned kind = 0; kind < 5; ++kind)
    for (double width : widths) {
      const auto filter = CreateFilter(kind, width);
      for (const auto& [n, m] : {std::pair{5, 9}, std::pair{9, 5}}) {
        const Contributions con = BuildContributions(n, m, *filter);
        for (const auto& t : con.targets) {
          EXPECT_GE(t.count, 1) << kind << " " << width;
          EXPECT_GE(t.first, 0) << kind << " " << width;
          EXPECT_LE(t.first + t.count, n) << kind << " " << width;
        }
      }
    }
}
