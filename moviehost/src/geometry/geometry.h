// The neutral middle form of a shape: closed fill contours per fill style and
// stroke pieces per line style, as move / line / quadratic commands in twips.
// Built once per shape from its edge records; the renderer draws these and
// never sees tags.
#pragma once

#include <cstdint>
#include <vector>

#include "format/types.h"

namespace SWF::geometry {

struct PathCommand {
  enum class Op : uint8_t { Move, Line, Quad };
  Op op;
  format::Point control;  // Quad only
  format::Point to;
};

struct FillPath {
  uint16_t style = 0;  // 0-based in the layer's fill array
  std::vector<PathCommand> commands;
};

struct StrokePath {
  uint16_t style = 0;  // 0-based in the layer's line array
  bool closed = false;
  std::vector<PathCommand> commands;
};

struct GeometryLayer {
  std::vector<FillPath> fills;  // in style order
  std::vector<StrokePath> strokes;
};

struct Geometry {
  bool nonZero = false;
  std::vector<GeometryLayer> layers;
};

// Joins each fill style's edges (fill1 as they run, fill0 reversed) into
// contours by exact end-point match, and strings consecutive edges of one line
// style into stroke pieces. Indexes beyond a layer's arrays mean no style.
Geometry BuildGeometry(const format::Shape& shape);

// A glyph: every edge with any fill index belongs to the one fill.
Geometry BuildGlyphGeometry(const std::vector<format::Edge>& edges);

}  // namespace SWF::geometry
