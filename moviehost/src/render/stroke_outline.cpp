#include "render/stroke_outline.h"

#include <algorithm>
#include <cmath>

namespace SWF::render {
namespace {

using Cap = format::LineStyle::Cap;
using Join = format::LineStyle::Join;

struct Builder {
  Coverage& out;
  bool started = false;
  DevicePoint first{}, last{};

  void To(DevicePoint p) {
    if (started) out.Line(last.x, last.y, p.x, p.y);
    else first = p, started = true;
    last = p;
  }
  void Close() {
    if (started) out.Line(last.x, last.y, first.x, first.y);
    started = false;
  }
  // Around `c` from angle a0 to a1 (radians, the sign giving the way), in
  // quadratic curves of at most an eighth of a turn each, as the player
  // draws its round ends and joins.
  void Arc(DevicePoint c, double r, double a0, double a1) {
    const int arcs = std::max(1, int(std::ceil(std::fabs(a1 - a0) / (M_PI / 4) - 1e-9)));
    const double step = (a1 - a0) / arcs, reach = r / std::cos(step / 2);
    To({c.x + r * std::cos(a0), c.y + r * std::sin(a0)});
    for (int i = 0; i < arcs; ++i) {
      const double from = a0 + step * i, mid = from + step / 2, to = from + step;
      const DevicePoint p0 = last, q{c.x + reach * std::cos(mid), c.y + reach * std::sin(mid)},
                        p1{c.x + r * std::cos(to), c.y + r * std::sin(to)};
      const int n = QuadPieces(p0.x, p0.y, q.x, q.y, p1.x, p1.y);
      for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n, u = 1 - t;
        To({u * u * p0.x + 2 * u * t * q.x + t * t * p1.x, u * u * p0.y + 2 * u * t * q.y + t * t * p1.y});
      }
    }
  }
};

double Angle(DevicePoint v) { return std::atan2(v.y, v.x); }

// One side of the line from points[0] to points[n-1], `half` to its left
// as it runs, with the joins between its pieces.
void Side(Builder& b, const std::vector<DevicePoint>& p, double half, const format::LineStyle& style, bool closed) {
  const size_t n = p.size();
  auto normal = [&](size_t i) {  // of the piece from p[i] to p[i+1]
    const DevicePoint& a = p[i % n];
    const DevicePoint& c = p[(i + 1) % n];
    const double dx = c.x - a.x, dy = c.y - a.y, len = std::hypot(dx, dy);
    return DevicePoint{-dy / len * half, dx / len * half};
  };
  const size_t pieces = closed ? n : n - 1;
  for (size_t i = 0; i < pieces; ++i) {
    const DevicePoint nm = normal(i);
    const DevicePoint& a = p[i % n];
    const DevicePoint& c = p[(i + 1) % n];
    b.To({a.x + nm.x, a.y + nm.y});
    b.To({c.x + nm.x, c.y + nm.y});
    if (!closed && i + 1 == pieces) break;
    // The join at c, on this side.
    const DevicePoint nn = normal(i + 1);
    const double turn = nm.x * nn.y - nm.y * nn.x;  // >= 0: the line turns to this side
    if (turn >= 0) {
      b.To(c);  // inner side: through the point itself
      continue;
    }
    if (style.join == Join::Round) {
      double a0 = Angle(nm), a1 = Angle(nn);
      while (a1 > a0) a1 -= 2 * M_PI;
      b.Arc(c, half, a0, a1);
    } else if (style.join == Join::Miter) {
      // The corner where both edges meet, unless it lies further out than
      // the limit allows.
      const double dot = (nm.x * nn.x + nm.y * nn.y) / (half * half);
      const double reach = 1 / std::sqrt(std::max((1 + dot) / 2, 1e-12));
      if (reach <= std::max(style.miterLimit, 1.0)) {
        const double mx = nm.x + nn.x, my = nm.y + nn.y, ml = std::hypot(mx, my);
        b.To({c.x + mx / ml * half * reach, c.y + my / ml * half * reach});
      }
    }
    b.To({c.x + nn.x, c.y + nn.y});
  }
}

void EndCap(Builder& b, DevicePoint at, DevicePoint from, double half, const format::LineStyle& style) {
  // `from` is the point the line comes from; the cap goes round the end
  // from the left side to the right.
  const double dx = at.x - from.x, dy = at.y - from.y, len = std::hypot(dx, dy);
  const DevicePoint d{dx / len * half, dy / len * half}, nm{-d.y, d.x};
  if (style.cap == Cap::Round) {
    const double a0 = Angle(nm);
    b.Arc(at, half, a0, a0 - M_PI);
  } else if (style.cap == Cap::Square) {
    b.To({at.x + nm.x + d.x, at.y + nm.y + d.y});
    b.To({at.x - nm.x + d.x, at.y - nm.y + d.y});
  }
  b.To({at.x - nm.x, at.y - nm.y});
}

}  // namespace

void StrokeOutline(const std::vector<DevicePoint>& points, bool closed, double half, const format::LineStyle& style,
                   Coverage& out) {
  // Points that repeat add nothing but a direction of no length.
  std::vector<DevicePoint> p;
  p.reserve(points.size());
  for (const auto& q : points)
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
  Builder b{out};
  if (p.size() == 1) {
    // A dot: the caps of a line of no length.
    if (style.cap == Cap::Round) b.Arc(p[0], half, 0, 2 * M_PI);
    b.Close();
    return;
  }
  if (p.size() < 2 || (closed && p.size() < 3)) return;
  std::vector<DevicePoint> back(p.rbegin(), p.rend());
  if (closed) {
    Side(b, p, half, style, true);
    b.Close();
    Side(b, back, half, style, true);
    b.Close();
    return;
  }
  Side(b, p, half, style, false);
  EndCap(b, p.back(), p[p.size() - 2], half, style);
  Side(b, back, half, style, false);
  EndCap(b, p.front(), p[1], half, style);
  b.Close();
}

}  // namespace SWF::render
