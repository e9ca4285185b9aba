/*
 * Filter kernels as functions of the distance from a target pixel's centre, each zero beyond its
 * width. Clone copies the width, and CreateFilter turns kinds 0, 2, 3 and 4 into box, Gaussian,
 * Hamming and Blackman, and any other number into bilinear.
 */
#include "pixkit/filter.h"

#include <cmath>

namespace APP_GUI {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;

double Sinc(double x) {
  // sin(πx)/(πx) is 0/0 at zero, where its limit is 1.
  if (x == 0) return 1.0;
  const double a = kPi * x;
  return std::sin(a) / a;
}

}  // namespace

std::unique_ptr<Filter> BoxFilter::Clone() const { return std::make_unique<BoxFilter>(GetWidth()); }
double BoxFilter::Apply(double x) const { return std::fabs(x) <= GetWidth() ? 1.0 : 0.0; }

std::unique_ptr<Filter> BilinearFilter::Clone() const { return std::make_unique<BilinearFilter>(GetWidth()); }
double BilinearFilter::Apply(double x) const {
  const double a = std::fabs(x);
  // A triangle whose height at 0 equals the width, falling to 0 at the width.
  return a < GetWidth() ? GetWidth() - a : 0.0;
}

std::unique_ptr<Filter> GaussianFilter::Clone() const { return std::make_unique<GaussianFilter>(GetWidth()); }
double GaussianFilter::Apply(double x) const {
  if (std::fabs(x) > GetWidth()) return 0.0;
  // The standard normal density, about 0.399 at 0, cut off beyond the width.
  return std::exp(-x * x / 2.0) / std::sqrt(kTwoPi);
}

std::unique_ptr<Filter> HammingFilter::Clone() const { return std::make_unique<HammingFilter>(GetWidth()); }
double HammingFilter::Apply(double x) const {
  if (std::fabs(x) > GetWidth()) return 0.0;
  return (0.54 + 0.46 * std::cos(kTwoPi * x)) * Sinc(x);
}

std::unique_ptr<Filter> BlackmanFilter::Clone() const { return std::make_unique<BlackmanFilter>(GetWidth()); }
double BlackmanFilter::Apply(double x) const {
  if (std::fabs(x) > GetWidth()) return 0.0;
  // n is twice the width: with width 1, x = 0 gives 0.42 + 0.5 + 0.08 = 1 and x = 1 gives 0.42 -
  // 0.5 + 0.08 = 0.
  const double n = (2.0 * GetWidth() + 1.0) - 1.0;
  return 0.42 + 0.5 * std::cos(kTwoPi * x / n) + 0.08 * std::cos(kFourPi * x / n);
}

std::unique_ptr<Filter> CreateFilter(unsigned int kind, double width) {
  switch (kind) {
    case 0: return std::make_unique<BoxFilter>(width);
    case 2: return std::make_unique<GaussianFilter>(width);
    case 3: return std::make_unique<HammingFilter>(width);
    case 4: return std::make_unique<BlackmanFilter>(width);
    default: return std::make_unique<BilinearFilter>(width);
  }
}

}  // namespace APP_GUI
