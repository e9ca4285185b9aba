// Plain values the tag parser produces: twips geometry, matrices, colours and
// colour transforms, style records and shape edges. No behaviour beyond the
// arithmetic the values themselves define.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SWF::format {

struct Rect {  // twips
  int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool Empty() const { return xmax <= xmin || ymax <= ymin; }
};

struct Rgba {  // straight alpha
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty; translation in twips.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Matrix operator*(const Matrix& m) const {  // this after m
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
};

// out = clamp(c * mult / 256 + add) per channel, on straight colours.
struct ColorTransform {
  int32_t rm = 256, gm = 256, bm = 256, am = 256;
  int32_t ra = 0, ga = 0, ba = 0, aa = 0;
  bool Identity() const { return rm == 256 && gm == 256 && bm == 256 && am == 256 && !ra && !ga && !ba && !aa; }
  Rgba Apply(Rgba c) const;
  // The transform that applies `inner` first, then this one.
  ColorTransform operator*(const ColorTransform& inner) const;
};

struct GradientStop {
  uint8_t ratio = 0;
  Rgba color;
};

struct Gradient {
  uint8_t spread = 0;         // 0 pad, 1 reflect, 2 repeat
  uint8_t interpolation = 0;  // 0 normal RGB, 1 linear RGB
  std::vector<GradientStop> stops;
  double focal = 0;  // -1..1, focal gradients only
};

struct FillStyle {
  enum class Kind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };
  Kind kind = Kind::Solid;
  Rgba color;
  Matrix matrix;  // gradient space or bitmap pixels to shape twips
  Gradient gradient;
  uint16_t bitmapId = 0;
  bool repeat = false;
  bool smooth = true;
};

struct LineStyle {
  enum class Cap : uint8_t { Round, None, Square };
  enum class Join : uint8_t { Round, Bevel, Miter };
  uint16_t width = 0;  // twips
  Rgba color;
  Cap cap = Cap::Round;
  Join join = Join::Round;
  double miterLimit = 3;
  bool noClose = false;
  bool noHScale = false, noVScale = false;
  bool hasFill = false;
  FillStyle fill;  // when hasFill
};

struct Point {
  int32_t x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// One edge with its absolute end points; the style indexes are 1-based in
// the layer's arrays, 0 for none.
struct Edge {
  Point from, control, to;
  bool curve = false;
  uint16_t fill0 = 0, fill1 = 0, line = 0;
};

// Edges up to a change of style arrays; later layers draw over earlier ones.
struct ShapeLayer {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<Edge> edges;
};

struct Shape {
  Rect bounds;  // includes the strokes
  bool nonZero = false;
  std::vector<ShapeLayer> layers;
};

}  // namespace SWF::format
