/*
 * Checks the resampling filter kernels through the Filter base interface: the value Apply gives at
 * chosen points, each kind's default width, how CreateFilter maps a kind number to a class, and
 * that Clone and copies keep kind and width. The kernel cases are held as shared pointers to
 * Filter, so one table covers every kind and each call goes through the virtual Apply.
 */
#include "pixkit/filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <typeinfo>

using namespace APP_GUI;

namespace {

// One kernel case: a name for the failure message, a filter of any kind behind the base pointer,
// the argument, and the value expected there.
struct KernelValue {
  const char* name;
  std::shared_ptr<Filter> filter;
  double x;
  double expected;
};

}  // namespace

TEST(Filter, KernelValues) {
  const double pi = 3.141592653589793;
  // Hamming at its edge 0.5 traces as window 0.54 + 0.46·cos(π) = 0.08 times sinc sin(π/2)/(π/2) =
  // 2/π; with width 3 at x = 1.5 the window term is cos(3π), so its argument does not grow with
  // the width.
  const KernelValue cases[] = {
      {"box at 0", std::make_shared<BoxFilter>(), 0.0, 1.0},
      {"box at its edge", std::make_shared<BoxFilter>(), -0.5, 1.0},
      {"box beyond", std::make_shared<BoxFilter>(), 0.5001, 0.0},
      {"bilinear at 0", std::make_shared<BilinearFilter>(), 0.0, 1.0},
      {"bilinear slope", std::make_shared<BilinearFilter>(), -0.25, 0.75},
      {"bilinear at its edge", std::make_shared<BilinearFilter>(), 1.0, 0.0},
      {"bilinear not divided by the width", std::make_shared<BilinearFilter>(0.5), 0.0, 0.5},
      {"gaussian at 0", std::make_shared<GaussianFilter>(), 0.0, 1 / std::sqrt(2 * pi)},
      {"gaussian at 1", std::make_shared<GaussianFilter>(), 1.0, std::exp(-0.5) / std::sqrt(2 * pi)},
      {"gaussian beyond", std::make_shared<GaussianFilter>(), 3.01, 0.0},
      {"hamming at 0", std::make_shared<HammingFilter>(), 0.0, 1.0},
      {"hamming at its edge", std::make_shared<HammingFilter>(), 0.5, 0.08 * 2 / pi},
      {"hamming beyond", std::make_shared<HammingFilter>(), 0.6, 0.0},
      {"hamming window not stretched", std::make_shared<HammingFilter>(3.0), 1.5,
       (0.54 + 0.46 * std::cos(3 * pi)) * std::sin(1.5 * pi) / (1.5 * pi)},
      {"blackman at 0", std::make_shared<BlackmanFilter>(), 0.0, 1.0},
      {"blackman at its edge", std::make_shared<BlackmanFilter>(), 0.5, 0.0},
      {"blackman beyond", std::make_shared<BlackmanFilter>(), 0.51, 0.0},
  };
  // The tolerance only absorbs floating-point rounding; every expected value is computed from the
  // same formula.
  for (const auto& c : cases) EXPECT_NEAR(c.filter->Apply(c.x), c.expected, 1e-12) << c.name;
}

TEST(Filter, DefaultWidths) {
  EXPECT_EQ(BoxFilter().GetWidth(), 0.5);
  EXPECT_EQ(BilinearFilter().GetWidth(), 1.0);
  EXPECT_EQ(GaussianFilter().GetWidth(), 3.0);
  EXPECT_EQ(HammingFilter().GetWidth(), 0.5);
  EXPECT_EQ(BlackmanFilter().GetWidth(), 0.5);
}

// Kinds 0 to 4 each pick their own class; 5 and 7 both come back as BilinearFilter, and the width
// is passed through unchanged.
TEST(Filter, CreateFilterPicksTheKindAndPassesTheWidthThrough) {
  const struct {
    unsigned kind;
    double width;
    const std::type_info& type;
  } cases[] = {
      {0, 0.5, typeid(BoxFilter)},      {1, 0.5, typeid(BilinearFilter)}, {2, 3.0, typeid(GaussianFilter)},
      {3, 2.5, typeid(HammingFilter)},  {4, 0.7, typeid(BlackmanFilter)}, {5, 0.25, typeid(BilinearFilter)},
      {7, 1.0, typeid(BilinearFilter)},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<Filter> f = CreateFilter(c.kind, c.width);
    // ASSERT ends the test on a null result before typeid dereferences it.
    ASSERT_TRUE(f) << c.kind;
    EXPECT_EQ(typeid(*f), c.type) << c.kind;
    EXPECT_EQ(f->GetWidth(), c.width) << c.kind;
  }
}

TEST(Filter, CloneAndCopyKeepKindAndWidth) {
  HammingFilter hamming(2.0);
  const std::unique_ptr<Filter> clone = hamming.Clone();
  EXPECT_EQ(typeid(*clone), typeid(HammingFilter));
  EXPECT_EQ(clone->GetWidth(), 2.0);
  // Changing the original after cloning leaves the clone at 2.0, so Clone gives an independent
  // object.
  hamming.SetWidth(1.0);
  EXPECT_EQ(clone->GetWidth(), 2.0);

  BoxFilter box(3.0);
  BoxFilter copy(box);
  EXPECT_EQ(copy.GetWidth(), 3.0);
  // Copy assignment from a temporary must also carry the width.
  copy = BoxFilter(0.75);
  EXPECT_EQ(copy.GetWidth(), 0.75);
}
