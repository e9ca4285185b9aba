/*
 * Paints gradients into an ArgbBitmap: two-colour and many-colour sweeps across rectangles or
 * shapes, radial rings, and diagonals. The linear fills go through RectLines or ShapeLines, which
 * present a target as a run of columns or rows with First, Last, Extent and Paint, so that
 * TwoColours and ManyColours serve rectangles and shapes alike. Radial first fills the inset
 * rectangle, then paints nested ellipses from the outermost inwards, each over the last. Every
 * colour comes from Mix, whose t is the weight of the first colour, and every write is opaque and
 * clipped to the bitmap.
 */
#include "pixkit/gradient.h"

#include <algorithm>
#include <cmath>

#include "paint.h"

namespace APP_GUI::Gradient {
namespace {

using detail::Mix;
using detail::PaintColumn;
using detail::PaintRow;

// One column (horizontal gradients) or row (vertical) of a rectangle, inside
// its one-pixel border.
struct RectLines {
  ArgbBitmap& bitmap;
  const Rect& rect;
  bool horizontal;

  // First and Last skip the one-pixel border on each side: left 10 and right 20 give columns 11 to
  // 18, with an Extent of 10.
  long First() const { return (horizontal ? rect.left : rect.top) + 1; }
  long Last() const { return (horizontal ? rect.right : rect.bottom) - 2; }
  long Extent() const { return horizontal ? rect.Width() : rect.Height(); }
  // A horizontal gradient paints a whole inner column at `at`, a vertical one a whole inner row,
  // both kept off the border.
  void Paint(long at, Colour colour) const {
    if (horizontal) PaintColumn(bitmap, at, rect.top + 1, rect.bottom - 2, colour);
    else PaintRow(bitmap, rect.left + 1, rect.right - 2, at, colour);
  }
};

// One column or row of a shape's bounding box, painted where the shape is.
struct ShapeLines {
  ArgbBitmap& bitmap;
  const ShapeRegion& shape;
  bool horizontal;
  // Initialised from `shape`, which is declared above it and so is bound first; moving this member
  // above `shape` would read an unbound reference.
  Rect box = shape.Bounds();

  long First() const { return horizontal ? box.left : box.top; }
  // Unlike RectLines there is no border, so Last is the bounding box's final column or row.
  long Last() const { return (horizontal ? box.right : box.bottom) - 1; }
  long Extent() const { return horizontal ? box.Width() : box.Height(); }
  void Paint(long at, Colour colour) const {
    // For rows, every span of a band holding the row is painted. For columns, each band gives the
    // part of its height where a span covers the column; spans in a band are sorted and disjoint,
    // so the first hit is the only one.
    for (const ShapeRegion::Band& band : shape.Bands()) {
      if (!horizontal && (at < band.top || at >= band.bottom)) continue;
      for (const ShapeRegion::Span& span : band.spans) {
        if (!horizontal) {
          PaintRow(bitmap, span.left, span.right - 1, at, colour);
        } else if (at >= span.left && at < span.right) {
          PaintColumn(bitmap, at, band.top, band.bottom - 1, colour);
          break;
        }
      }
    }
  }
};

// Lines 0 .. steps at First() + i with t = 1 - i / divisor.
template <typename Lines>
void TwoColours(const Lines& lines, long steps, long divisor, Colour from, Colour to, int gamma_on, double gamma) {
  // A rectangle three pixels wide reaches here with divisor 0; returning avoids the division and
  // paints nothing.
  if (divisor < 1) return;
  for (long i = 0; i <= steps; ++i)
    lines.Paint(lines.First() + i, Mix(from, to, 1.0 - double(i) / double(divisor), gamma_on, gamma));
}

template <typename Lines>
void ManyColours(const Lines& lines, const Colour* colours, int count, int gamma_on, double gamma) {
  if (!colours || count < 2) return;
  // The extent less one is split into count - 1 equal segments, with any remainder left to the
  // last colour. For width 11 and three colours, segment is 5: columns left+1 to left+5 blend
  // colours 0 to 1, and left+6 onwards blend 1 to 2.
  const long segment = (lines.Extent() - 1) / (count - 1);
  // Each segment blends with divisor segment - 1, so it needs at least two lines.
  if (segment < 2) return;
  const long first = lines.First(), last = lines.Last();
  // Lines past Last are clamped to it, so an overflowing final segment repaints Last with later
  // blends. In the example above left+10 becomes left+9, which ends up pure colour 2.
  for (int s = 1; s < count; ++s)
    for (long j = 0; j < segment; ++j)
      lines.Paint(std::min(first + (s - 1) * segment + j, last),
                  Mix(colours[s - 1], colours[s], 1.0 - double(j) / double(segment - 1), gamma_on, gamma));
  // Lines left over after the whole segments get the final colour; the mask keeps its three colour
  // bytes.
  for (long at = first + (count - 1) * segment; at <= last; ++at) lines.Paint(at, colours[count - 1] & 0xFFFFFF);
}

void RectTwoColours(ArgbBitmap& bitmap, const Rect* rect, bool horizontal, Colour from, Colour to, int gamma_on,
                    double gamma) {
  if (!rect) return;
  const RectLines lines{bitmap, *rect, horizontal};
  // For a rectangle of width 10, w is 9, and TwoColours paints columns left+1 to left+8 with t
  // falling from 1 to 0, so both inner edges carry a pure colour.
  const long w = lines.Extent() - 1;
  TwoColours(lines, w - 2, w - 2, from, to, gamma_on, gamma);
}

void ShapeTwoColours(ArgbBitmap& bitmap, const ShapeRegion& shape, bool horizontal, Colour from, Colour to,
                     int gamma_on, double gamma) {
  const ShapeLines lines{bitmap, shape, horizontal};
  // For a box 5 wide the divisor is 4, and columns box.left to box.left+3 get t = 1, 0.75, 0.5 and
  // 0.25.
  const long w = lines.Extent();
  TwoColours(lines, w - 2, w - 1, from, to, gamma_on, gamma);
}

// Fills the ellipse inscribed in (left, top, right, bottom), right and
// bottom outside it: the pixels whose centres lie inside.
void FillEllipse(ArgbBitmap& bitmap, double left, double top, double right, double bottom, Colour colour) {
  // Semi-axes and centre; a box of zero or negative width or height paints nothing.
  const double a = (right - left) / 2, b = (bottom - top) / 2;
  if (a <= 0 || b <= 0) return;
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  for (long y = long(std::floor(top)); y < long(std::ceil(bottom)); ++y) {
    const double dy = (y + 0.5 - cy) / b;
    if (dy * dy > 1) continue;
    const double half = a * std::sqrt(1 - dy * dy);
    // x0 and x1 are the first and last pixels whose centres x + 0.5 lie within half of cx. For the
    // box 0..4 by 0..4, row 0 has dy -0.75 and half about 1.32, which gives pixels 1 and 2.
    const long x0 = long(std::ceil(cx - half - 0.5)), x1 = long(std::floor(cx + half - 0.5));
    PaintRow(bitmap, x0, x1, y, colour);
  }
}

// The radial sweep with the colour of ring p (0 outermost) of `rings`.
template <typename RingColour>
void Radial(ArgbBitmap& bitmap, const Rect* rect, int circular, RingColour ring_colour, Colour outer) {
  if (!rect) return;
  // Rings step one pixel inwards from half the shorter side: an 11 by 11 rectangle gives d 10 and
  // five rings.
  const long d = std::min(rect->Width() - 1, rect->Height() - 1);
  const long rings = d / 2;
  if (rings < 1) return;
  const Rect inset{rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
  // The inset rectangle gets `outer` first, so whatever the rings leave uncovered keeps that
  // colour.
  Draw::FillSolidRect(bitmap, &inset, outer);
  const double cx = (rect->left + rect->right) / 2.0, cy = (rect->top + rect->bottom) / 2.0;
  for (long p = 0; p < rings; ++p) {
    // Circular rings use one radius; otherwise each half-axis follows the rectangle's own width or
    // height. Each ellipse is then inset by 2, so a ring radius of 2 or less gives FillEllipse an
    // empty box and paints nothing.
    const double rx = circular ? double(rings - p) : (rect->Width() - 1) / 2.0 - p;
    const double ry = circular ? double(rings - p) : (rect->Height() - 1) / 2.0 - p;
    // Outer rings are painted first and inner ones over them.
    FillEllipse(bitmap, cx - rx + 2, cy - ry + 2, cx + rx - 2, cy + ry - 2, ring_colour(p, rings));
  }
}

void Diagonal(ArgbBitmap& bitmap, const Rect* rect, bool forward, Colour from, Colour to, int gamma_on, double gamma) {
  if (!rect) return;
  const long w = rect->Width() - 1, h = rect->Height() - 1;
  // A w or h of 0 would divide by zero below, so a one-pixel-wide or one-pixel-tall rectangle
  // paints nothing.
  if (w < 1 || h < 1) return;
  // The loops are clipped to both the rectangle and the bitmap.
  for (long y = std::max(rect->top, 0L); y < std::min<long>(rect->bottom, bitmap.Height()); ++y)
    for (long x = std::max(rect->left, 0L); x < std::min<long>(rect->right, bitmap.Width()); ++x) {
      // The sweep line through the pixel, counted from the starting corner,
      // with the height stretched to the width: 0 .. 2w.
      const long u = forward ? x - rect->left : rect->right - 1 - x;
      const long k = std::lround(u + double(y - rect->top) * double(w) / double(h));
      // Both branches weight `to` by k / 2w. With w 10, the starting corner (k 0) is pure from, k
      // 10 is an even blend, and the far corner (k 20) is pure to.
      const Colour colour = k <= w ? Mix(from, to, 1.0 - double(k) / double(2 * w), gamma_on, gamma)
                                   : Mix(to, from, 1.0 - double(2 * w - k) / double(2 * w), gamma_on, gamma);
      detail::Paint(bitmap, x, y, colour);
    }
}

}  // namespace

void HorizontalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma) {
  RectTwoColours(bitmap, rect, true, from, to, gamma_on, gamma);
}

void VerticalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma) {
  RectTwoColours(bitmap, rect, false, from, to, gamma_on, gamma);
}

void HorizontalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, Colour from, Colour to, int gamma_on,
                        double gamma) {
  ShapeTwoColours(bitmap, shape, true, from, to, gamma_on, gamma);
}

void VerticalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, Colour from, Colour to, int gamma_on,
                      double gamma) {
  ShapeTwoColours(bitmap, shape, false, from, to, gamma_on, gamma);
}

void MulticolorHorizontalGradient(ArgbBitmap& bitmap, const Rect* rect, const Colour* colours, int count, int gamma_on,
                                  double gamma) {
  if (rect) ManyColours(RectLines{bitmap, *rect, true}, colours, count, gamma_on, gamma);
}

void MulticolorVerticalGradient(ArgbBitmap& bitmap, const Rect* rect, const Colour* colours, int count, int gamma_on,
                                double gamma) {
  if (rect) ManyColours(RectLines{bitmap, *rect, false}, colours, count, gamma_on, gamma);
}

void MulticolorHorizontalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, const Colour* colours, int count,
                                  int gamma_on, double gamma) {
  ManyColours(ShapeLines{bitmap, shape, true}, colours, count, gamma_on, gamma);
}

void MulticolorVerticalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, const Colour* colours, int count,
                                int gamma_on, double gamma) {
  ManyColours(ShapeLines{bitmap, shape, false}, colours, count, gamma_on, gamma);
}

void RadialGradient(ArgbBitmap& bitmap, const Rect* rect, Colour outer, Colour inner, int circular, int gamma_on,
                    double gamma) {
  // Ring 0 is pure outer; with five rings, ring 2 gets t 0.6 towards outer.
  Radial(
      bitmap, rect, circular,
      [&](long p, long rings) { return Mix(outer, inner, 1.0 - double(p) / double(rings), gamma_on, gamma); }, outer);
}

void MulticolorRadialGradient(ArgbBitmap& bitmap, const Rect* rect, const Colour* colours, int count, int circular,
                              int gamma_on, double gamma) {
  // Fewer than two colours cannot be blended, and the background colours[0] needs the pointer.
  if (!colours || count < 2) return;
  Radial(
      bitmap, rect, circular,
      [&](long p, long rings) {
        // Ring p's place among the colours, and its weight between the
        // two it lies between.
        const double at = double(p) / double(rings) * (count - 1);
        // Since p is below rings, `at` stays under count - 1, and the clamp keeps s + 1 inside the
        // array. For three colours, five rings and p 4: at is 1.6, s is 1, and colours[1] gets
        // weight 0.4.
        const int s = std::min(int(at), count - 2);
        return Mix(colours[s], colours[s + 1], 1.0 - (at - s), gamma_on, gamma);
      },
      colours[0]);
}

void ForwardDiagonalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma) {
  Diagonal(bitmap, rect, true, from, to, gamma_on, gamma);
}

void BackwardDiagonalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on,
                              double gamma) {
  Diagonal(bitmap, rect, false, from, to, gamma_on, gamma);
}

}  // namespace APP_GUI::Gradient
