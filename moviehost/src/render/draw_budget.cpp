/*
 * Tracks the units one frame's drawing spends, and clamps device extents to the surface to price
 * them.
 */
#include "render/draw_budget.h"

namespace SWF::render {
namespace {

// Within [low, high]; NaN counts as low.
double Within(double v, double low, double high) { return !(v > low) ? low : v > high ? high : v; }

}  // namespace

bool DrawBudget::Spend(uint64_t units) {
  if (exhausted_) return false;
  // Compared against the remainder so that spent_ + units never overflows; once exhausted, every
  // later call fails.
  if (units > kUnits - spent_ || (stop_ && stop_->load(std::memory_order_relaxed))) {
    exhausted_ = true;
    return false;
  }
  spent_ += units;
  return true;
}

uint64_t DrawBudget::Rows(double y0, double y1) const {
  const double a = Within(y0, 0, height_), b = Within(y1, 0, height_);
  // y0 = -10 and y1 = 3.5 clamp to 0 and 3.5, giving 4 rows.
  return 1 + uint64_t(a > b ? a - b : b - a);
}

uint64_t DrawBudget::BoxUnits(double x0, double y0, double x1, double y1) const {
  const double w = Within(x1, 0, width_) - Within(x0, 0, width_);
  const double h = Within(y1, 0, height_) - Within(y0, 0, height_);
  return w > 0 && h > 0 ? PixelUnits(w * h) : 1;
}

}  // namespace SWF::render
