// Colour gradients on bitmaps, over rectangles or over the bounding box of a
// shape (painting only inside the shape). Colours are 0x00BBGGRR; a weight t
// mixes two colours per channel as trunc(c1 * t) + trunc(c2 * (1 - t)), then,
// with gamma on, trunc((v / 255)^gamma * 255). Areas too small for two
// painted columns or rows (or rings) get nothing.
#pragma once

#include "pixkit/argb_bitmap.h"
#include "pixkit/draw.h"
#include "pixkit/geometry.h"
#include "pixkit/shape_region.h"

namespace APP_GUI::Gradient {

using Draw::Colour;

// Inside a one-pixel border, one column (row) at a time from `from` in the
// first to `to` in the last.
void HorizontalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma);
void VerticalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma);
// Columns (rows) p = 0 .. w - 2 of the shape's bounding box, w its width
// (height), with t = 1 - p / (w - 1).
void HorizontalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, Colour from, Colour to, int gamma_on,
                        double gamma);
void VerticalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, Colour from, Colour to, int gamma_on, double gamma);

// count - 1 segments of (width - 1) / (count - 1) columns (rows), segment s
// from colour s - 1 to colour s; what is left at the far end takes the last
// colour. Nothing for fewer than 2 colours.
void MulticolorHorizontalGradient(ArgbBitmap& bitmap, const Rect* rect, const Colour* colours, int count, int gamma_on,
                                  double gamma);
void MulticolorVerticalGradient(ArgbBitmap& bitmap, const Rect* rect, const Colour* colours, int count, int gamma_on,
                                double gamma);
void MulticolorHorizontalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, const Colour* colours, int count,
                                  int gamma_on, double gamma);
void MulticolorVerticalGradient(ArgbBitmap& bitmap, const ShapeRegion& shape, const Colour* colours, int count,
                                int gamma_on, double gamma);

// The area inset by one pixel in the outer colour, then filled ellipses
// (circles with `circular`) shrinking towards the centre, from the outer to
// the inner colour.
void RadialGradient(ArgbBitmap& bitmap, const Rect* rect, Colour outer, Colour inner, int circular, int gamma_on,
                    double gamma);
// The same through the colours, outermost first.
void MulticolorRadialGradient(ArgbBitmap& bitmap, const Rect* rect, const Colour* colours, int count, int circular,
                              int gamma_on, double gamma);

// From the first colour at the top-left (forward) or top-right (backward)
// corner to the second at the opposite one, the two meeting along the other
// diagonal.
void ForwardDiagonalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma);
void BackwardDiagonalGradient(ArgbBitmap& bitmap, const Rect* rect, Colour from, Colour to, int gamma_on, double gamma);

}  // namespace APP_GUI::Gradient
