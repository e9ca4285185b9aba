/*
 * Interpolates a morph tag's start and end shapes at ratio t into a shape with one layer. The
 * local Mix overloads blend each kind of value linearly, rounding integers and colour channels to
 * nearest. MorphShapeAt applies them to the bounds, then the fill styles, line styles and edges,
 * pairing start and end entries by index. Straight and curved partners are made alike with AsCurve
 * before their points are mixed, and a last pass rejoins edges that met in the start shape.
 */
#include "engine/morph.h"

#include <algorithm>
#include <cmath>

namespace SWF::engine {
namespace {

using namespace format;

// b is widened to double before the subtraction, so b - a cannot overflow int32 (a = -2e9, b =
// 2e9). lround rounds halves away from zero: a = 1, b = 2, t = 0.5 gives 1.5, then 2.
int32_t Mix(int32_t a, int32_t b, double t) { return int32_t(std::lround(a + (double(b) - a) * t)); }
double Mix(double a, double b, double t) { return a + (b - a) * t; }
uint8_t Mix8(uint8_t a, uint8_t b, double t) { return uint8_t(std::lround(a + (double(b) - a) * t)); }
Rgba Mix(Rgba a, Rgba b, double t) {
  return {Mix8(a.r, b.r, t), Mix8(a.g, b.g, t), Mix8(a.b, b.b, t), Mix8(a.a, b.a, t)};
}
Point Mix(Point a, Point b, double t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }

Matrix Mix(const Matrix& a, const Matrix& b, double t) {
  return {Mix(a.a, b.a, t), Mix(a.b, b.b, t),   Mix(a.c, b.c, t),
          Mix(a.d, b.d, t), Mix(a.tx, b.tx, t), Mix(a.ty, b.ty, t)};
}

// Starts from a copy of a, so every field not mixed below comes from the start style. Gradient
// stops mix only while both sides have one, so extra stops in a keep their start values and extra
// stops in b are dropped.
FillStyle Mix(const FillStyle& a, const FillStyle& b, double t) {
  FillStyle f = a;
  f.color = Mix(a.color, b.color, t);
  f.matrix = Mix(a.matrix, b.matrix, t);
  f.gradient.focal = Mix(a.gradient.focal, b.gradient.focal, t);
  for (size_t i = 0; i < f.gradient.stops.size() && i < b.gradient.stops.size(); ++i) {
    f.gradient.stops[i].ratio = Mix8(a.gradient.stops[i].ratio, b.gradient.stops[i].ratio, t);
    f.gradient.stops[i].color = Mix(a.gradient.stops[i].color, b.gradient.stops[i].color, t);
  }
  return f;
}

// The midpoint sum is taken in 64 bits so two large coordinates cannot overflow before halving.
// Division truncates: from.x = 10, to.x = 31 gives control.x = 20.
Edge AsCurve(Edge e) {
  if (!e.curve) {
    e.curve = true;
    e.control = {int32_t((int64_t(e.from.x) + e.to.x) / 2), int32_t((int64_t(e.from.y) + e.to.y) / 2)};
  }
  return e;
}

}  // namespace

Shape MorphShapeAt(const MorphTag& tag, double t) {
  Shape shape;
  shape.bounds = {Mix(tag.startBounds.xmin, tag.endBounds.xmin, t), Mix(tag.startBounds.xmax, tag.endBounds.xmax, t),
                  Mix(tag.startBounds.ymin, tag.endBounds.ymin, t), Mix(tag.startBounds.ymax, tag.endBounds.ymax, t)};
  ShapeLayer layer;
  for (size_t i = 0; i < tag.startFills.size(); ++i) layer.fills.push_back(Mix(tag.startFills[i], tag.endFills[i], t));
  for (size_t i = 0; i < tag.startLines.size(); ++i) {
    LineStyle l = tag.startLines[i];
    const LineStyle& e = tag.endLines[i];
    // The 16-bit width is mixed as a double, then rounded back.
    l.width = uint16_t(std::lround(Mix(double(l.width), double(e.width), t)));
    l.color = Mix(l.color, e.color, t);
    if (l.hasFill) l.fill = Mix(l.fill, e.fill, t);
    layer.lines.push_back(l);
  }
  layer.edges.reserve(tag.startEdges.size());
  for (size_t i = 0; i < tag.startEdges.size(); ++i) {
    Edge s = tag.startEdges[i];
    // A start edge with no end partner keeps its start position whatever t is.
    if (i < tag.endEdges.size()) {
      Edge e = tag.endEdges[i];
      // Only mismatched pairs are converted; two straight edges stay straight, though their
      // control points are still mixed.
      if (s.curve != e.curve) {
        s = AsCurve(s);
        e = AsCurve(e);
      }
      s.from = Mix(s.from, e.from, t);
      s.control = Mix(s.control, e.control, t);
      s.to = Mix(s.to, e.to, t);
    }
    layer.edges.push_back(s);
  }
  // Rounding can part edges that met; the next edge starts where this ended.
  for (size_t i = 1; i < layer.edges.size(); ++i)
    if (i < tag.startEdges.size() && tag.startEdges[i].from == tag.startEdges[i - 1].to)
      layer.edges[i].from = layer.edges[i - 1].to;
  // Every morph comes out as this single layer.
  shape.layers.push_back(std::move(layer));
  return shape;
}

}  // namespace SWF::engine
