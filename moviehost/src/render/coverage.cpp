/*
 * Scan-converts a path into an 8-bit coverage mask and paints through it. Line and Quad collect
 * edges, each stored top to bottom with its winding sign. Fill bounds the edges by the clip and
 * sweeps every pixel row with fifteen sample lines, keeping an active list taken from the y-sorted
 * edges. It turns the inside spans between sorted crossings into per-pixel coverage. The mask and
 * work lists are members reused from fill to fill.
 */
#include "render/coverage.h"

#include <algorithm>
#include <cmath>

namespace SWF::render {
namespace {

constexpr int kLines = 15;  // sample lines per pixel row

}  // namespace

void Coverage::Line(double x0, double y0, double x1, double y1) {
  // Level edges never cross a sample line, so they add nothing; non-finite edges are dropped too.
  if (y0 == y1 || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  if (y0 < y1) edges_.push_back({x0, y0, x1, y1, 1});
  else edges_.push_back({x1, y1, x0, y0, -1});
}

int QuadPieces(double x0, double y0, double cx, double cy, double x1, double y1) {
  // A curve's distance from its chord is an eighth of its second
  // difference, shared out among the pieces by their count squared.
  const double d = std::hypot(x0 - 2 * cx + x1, y0 - 2 * cy + y1);
  // A deviation of d/8 spread over n² pieces stays under 0.05 when n ≥ sqrt(d / 0.4). For example,
  // d = 40 gives 10 pieces. The result is held to 1..64.
  return std::isfinite(d) ? std::clamp(int(std::ceil(std::sqrt(d / (8 * 0.05)))), 1, 64) : 1;
}

void Coverage::Quad(double x0, double y0, double cx, double cy, double x1, double y1) {
  const int n = QuadPieces(x0, y0, cx, cy, x1, y1);
  double px = x0, py = y0;
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, u = 1 - t;
    const double x = u * u * x0 + 2 * u * t * cx + t * t * x1, y = u * u * y0 + 2 * u * t * cy + t * t * y1;
    Line(px, py, x, y);
    px = x, py = y;
  }
}

void Coverage::Fill(cairo_t* cr, bool nonZero, bool additive) {
  if (edges_.empty()) return;
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  double ex0 = 1e300, ey0 = 1e300, ex1 = -1e300, ey1 = -1e300;
  for (const Edge& e : edges_) {
    ex0 = std::min({ex0, e.x0, e.x1}), ex1 = std::max({ex1, e.x0, e.x1});
    ey0 = std::min(ey0, e.y0), ey1 = std::max(ey1, e.y1);
  }
  const int X0 = int(std::floor(std::max(ex0, cx0))), X1 = int(std::ceil(std::min(ex1, cx1)));
  const int Y0 = int(std::floor(std::max(ey0, cy0))), Y1 = int(std::ceil(std::min(ey1, cy1)));
  // Nothing is drawn when the edges lie wholly outside the clip extents.
  if (X1 <= X0 || Y1 <= Y0) return;
  const int w = X1 - X0, h = Y1 - Y0;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
  mask_.assign(size_t(stride) * h, 0);
  // One slot past the last pixel is needed, since a span clamped to w ends at index w.
  partial_.resize(size_t(w) + 1);
  runs_.resize(size_t(w) + 1);

  std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  size_t next = 0;
  active_.clear();
  for (int row = 0; row < h; ++row) {
    std::fill(partial_.begin(), partial_.end(), 0.0f);
    std::fill(runs_.begin(), runs_.end(), 0.0f);
    bool any = false;
    for (int k = 0; k < kLines; ++k) {
      const double sy = Y0 + row + (k + 0.5) / kLines;
      while (next < edges_.size() && edges_[next].y0 <= sy) active_.push_back(&edges_[next++]);
      active_.erase(std::remove_if(active_.begin(), active_.end(), [sy](const Edge* e) { return e->y1 <= sy; }),
                    active_.end());
      crossings_.clear();
      for (const Edge* e : active_)
        if (e->y0 <= sy) crossings_.push_back({e->x0 + (sy - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->winding});
      if (crossings_.size() < 2) continue;
      std::sort(crossings_.begin(), crossings_.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < crossings_.size(); ++i) {
        winding += crossings_[i].winding;
        const bool inside = nonZero ? winding != 0 : (winding & 1) != 0;
        if (!inside) continue;
        // The span between this crossing and the next, in the row's pixels.
        const double a = std::clamp(crossings_[i].x - X0, 0.0, double(w));
        const double b = std::clamp(crossings_[i + 1].x - X0, 0.0, double(w));
        if (b <= a) continue;
        any = true;
        const float times = additive ? float(std::abs(winding)) : 1.0f;
        // Example: a = 2.25 and b = 5.5 add 0.75 to pixel 2, 0.5 to pixel 5, and a run over pixels
        // 3 and 4 that the prefix sum below turns into whole coverage.
        const int ia = int(a), ib = int(b);
        if (ia == ib) {
          partial_[size_t(ia)] += times * float(b - a);
          continue;
        }
        partial_[size_t(ia)] += times * float(ia + 1 - a);
        runs_[size_t(ia) + 1] += times;
        runs_[size_t(ib)] -= times;
        partial_[size_t(ib)] += times * float(b - ib);
      }
    }
    if (!any) continue;
    uint8_t* out = mask_.data() + size_t(row) * stride;
    float whole = 0;
    for (int x = 0; x < w; ++x) {
      whole += runs_[size_t(x)];
      // Full coverage is fifteen sample lines' worth; additive counts can exceed it and are capped
      // at 1.
      const float c = std::min((whole + partial_[size_t(x)]) / kLines, 1.0f);
      out[x] = uint8_t(c * 255 + 0.5f);
    }
  }
  // The surface borrows mask_'s memory and is destroyed right after use, before mask_ can change.
  cairo_surface_t* mask = cairo_image_surface_create_for_data(mask_.data(), CAIRO_FORMAT_A8, w, h, stride);
  cairo_mask_surface(cr, mask, X0, Y0);
  cairo_surface_destroy(mask);
}

}  // namespace SWF::render
