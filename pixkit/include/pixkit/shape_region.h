// A window's shape: the union of rectangles, kept as horizontal bands (each
// a run of rows with the same spans), sorted top to bottom and left to right,
// spans disjoint and not touching, touching bands with equal spans merged.
// Equal shapes therefore have equal bands, whatever rectangles built them.
#pragma once

#include <span>
#include <vector>

#include "pixkit/geometry.h"

namespace APP_GUI {

class ShapeRegion {
 public:
  struct Span {
    long left = 0, right = 0;
    bool operator==(const Span&) const = default;
  };
  struct Band {
    long top = 0, bottom = 0;
    std::vector<Span> spans;
    bool operator==(const Band&) const = default;
  };

  ShapeRegion() = default;
  explicit ShapeRegion(const Rect& rect);
  // The union of the rectangles (empty ones add nothing).
  static ShapeRegion FromRects(std::span<const Rect> rects);

  ShapeRegion Union(const ShapeRegion& other) const;

  bool IsEmpty() const { return bands_.empty(); }
  // The smallest rectangle holding the shape; all zero for an empty shape.
  Rect Bounds() const;
  bool Contains(long x, long y) const;
  const std::vector<Band>& Bands() const { return bands_; }
  // One rectangle per span of each band, top to bottom, left to right.
  std::vector<Rect> Rects() const;

  bool operator==(const ShapeRegion&) const = default;

 private:
  std::vector<Band> bands_;
};

}  // namespace APP_GUI
