/*
 * Builds a shape from script drawing calls. shape_ holds the styles for each layer and geometry_
 * holds the matching paths, so the two always have the same number of layers, while pen_ is the
 * current point. beginFill opens a new layer whose one fill path gathers every contour until the
 * fill ends, and lines add stroke paths to the last layer. bounds_ grows with each point, widened
 * by half the line width, and commands_ counts each recorded command.
 */
#include "engine/drawing.h"

#include <algorithm>

namespace SWF::engine {

using geometry::PathCommand;

// Makes a first layer, with no styles, only when there is none yet. It adds to shape_ and
// geometry_ together so their layer counts stay equal.
geometry::GeometryLayer& Drawing::Layer() {
  if (geometry_.layers.empty()) {
    shape_.layers.emplace_back();
    geometry_.layers.emplace_back();
  }
  return geometry_.layers.back();
}

void Drawing::BeginFill(const format::FillStyle& fill) {
  CloseFill();
  format::ShapeLayer styles;
  styles.fills.push_back(fill);
  if (line_) styles.lines.push_back(*line_);
  shape_.layers.push_back(std::move(styles));
  geometry::GeometryLayer layer;
  // The fill path uses fill style 0 of its own layer and begins with a Move to the pen. CloseFill
  // later relies on that first command, so path.back() always exists.
  layer.fills.push_back({0, {{PathCommand::Op::Move, {}, pen_}}});
  geometry_.layers.push_back(std::move(layer));
  filling_ = true;
  strokeOpen_ = false;
  contourStart_ = pen_;
  ++commands_;
}

// A fill's contours are closed with a straight line back to where they began.
void Drawing::CloseFill() {
  if (!filling_) return;
  auto& path = geometry_.layers.back().fills.back().commands;
  if (path.back().to != contourStart_) {
    path.push_back({PathCommand::Op::Line, {}, contourStart_});
    ++commands_;
  }
}

void Drawing::EndFill() {
  CloseFill();
  // The closing line ends at the contour's start, so the pen is moved there as well.
  if (filling_) pen_ = contourStart_;
  filling_ = false;
  strokeOpen_ = false;
}

void Drawing::LineStyle(std::optional<format::LineStyle> line) {
  line_ = std::move(line);
  strokeOpen_ = false;
  if (!line_) return;
  Layer();
  // The stroke paths started at the next Segment refer to this style by its position in the last
  // layer's lines.
  shape_.layers.back().lines.push_back(*line_);
}

void Drawing::MoveTo(format::Point p) {
  // While filling, a move starts a new contour in the same fill path after closing the current
  // one. Without a fill, only the pen moves.
  if (filling_) {
    CloseFill();
    geometry_.layers.back().fills.back().commands.push_back({PathCommand::Op::Move, {}, p});
    ++commands_;
    contourStart_ = p;
  }
  pen_ = p;
  strokeOpen_ = false;
}

void Drawing::LineTo(format::Point p) { Segment({PathCommand::Op::Line, {}, p}); }

void Drawing::CurveTo(format::Point control, format::Point p) {
  // A quadratic curve stays inside the triangle of its endpoints and control point, so adding the
  // control point to the bounds covers the whole curve.
  Include(control, line_ ? line_->width : 0);
  Segment({PathCommand::Op::Quad, control, p});
}

void Drawing::Segment(const PathCommand& cmd) {
  const int pen = line_ ? line_->width : 0;
  if (filling_) {
    geometry_.layers.back().fills.back().commands.push_back(cmd);
    ++commands_;
    // Fill points add no pen width. The line's points add half its width on each side.
    Include(pen_, 0);
    Include(cmd.to, 0);
  }
  if (line_) {
    // A line that ends where it began stays open: the player caps both
    // ends there rather than joining them.
    auto& strokes = Layer().strokes;
    // A stroke path is opened only on the first segment after a move, a style change or a fill
    // change. Later segments extend it.
    if (!strokeOpen_) {
      strokes.push_back({uint16_t(shape_.layers.back().lines.size() - 1), false, {{PathCommand::Op::Move, {}, pen_}}});
      strokeOpen_ = true;
    }
    strokes.back().commands.push_back(cmd);
    ++commands_;
    Include(pen_, pen);
    Include(cmd.to, pen);
  }
  pen_ = cmd.to;
}

void Drawing::Include(format::Point p, int pen) {
  const int half = pen / 2;
  const format::Rect r{p.x - half, p.x + half, p.y - half, p.y + half};
  if (empty_) {
    bounds_ = r;
    empty_ = false;
    return;
  }
  bounds_.xmin = std::min(bounds_.xmin, r.xmin);
  bounds_.xmax = std::max(bounds_.xmax, r.xmax);
  bounds_.ymin = std::min(bounds_.ymin, r.ymin);
  bounds_.ymax = std::max(bounds_.ymax, r.ymax);
}

std::optional<format::Rect> Drawing::Bounds() const {
  if (empty_) return std::nullopt;
  return bounds_;
}

// Assigning a fresh Drawing resets the layers, pen, fill state, bounds and command count all at
// once.
void Drawing::Clear() { *this = Drawing(); }

}  // namespace SWF::engine
