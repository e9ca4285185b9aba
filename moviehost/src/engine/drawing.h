// What a movie clip's drawing methods (beginFill, lineStyle, moveTo, lineTo,
// curveTo, endFill, clear) have drawn, in twips of the clip. Each fill begun
// starts a layer of its own, so later drawing covers earlier; the line style
// carries over into the next layer. The renderer draws it below the clip's
// children.
#pragma once

#include <cstddef>
#include <optional>

#include "format/types.h"
#include "geometry/geometry.h"

namespace SWF::engine {

class Drawing {
 public:
  void BeginFill(const format::FillStyle& fill);
  void EndFill();
  // No style: what follows draws no line.
  void LineStyle(std::optional<format::LineStyle> line);
  void MoveTo(format::Point p);
  void LineTo(format::Point p);
  void CurveTo(format::Point control, format::Point p);
  void Clear();

  const format::Shape& Shape() const { return shape_; }
  const geometry::Geometry& Geometry() const { return geometry_; }
  // What has been drawn, strokes included; nothing when empty.
  std::optional<format::Rect> Bounds() const;
  // Path commands held, for the scripts' memory.
  size_t Commands() const { return commands_; }

 private:
  geometry::GeometryLayer& Layer();
  void Segment(const geometry::PathCommand& cmd);
  void CloseFill();
  void Include(format::Point p, int pen);

  format::Shape shape_;
  geometry::Geometry geometry_;
  std::optional<format::LineStyle> line_;
  bool filling_ = false;
  bool strokeOpen_ = false;  // the last stroke piece takes further segments
  format::Point pen_, contourStart_;
  bool empty_ = true;
  format::Rect bounds_;
  size_t commands_ = 0;
};

}  // namespace SWF::engine
