/*
 * Turns a parsed Shape into paths for drawing, layer by layer. For fills, each edge joins the
 * bucket of its fill1 style in its stored direction and the bucket of its fill0 style reversed, so
 * every bucket's edges share an orientation. Connected neighbours in record order merge into runs,
 * runs become directed pieces, and `Chain` links pieces end-to-start into sub-paths. Strokes are
 * built separately in record order, extending the current path while the line style and endpoint
 * match. `BuildGlyphGeometry` folds a glyph's edges into a one-fill, non-zero shape and reuses the
 * same path.
 */
#include "geometry/geometry.h"

#include <unordered_map>

namespace SWF::geometry {
namespace {

using format::Edge;
using format::Point;

// A run of consecutive edges of one style as they appear in the records;
// `reversed` runs (fill0) are walked backwards so the fill is on the right.
struct Run {
  std::vector<const Edge*> edges;
  bool reversed = false;
};

// A directed run of edges, fill on its right.
struct Piece {
  Point start, end;
  std::vector<PathCommand> commands;  // without the initial move
};

// Packs the bit patterns of x and y into one key, so equal points always hash alike and negative
// coordinates stay distinct.
uint64_t Key(Point p) { return uint64_t(uint32_t(p.x)) << 32 | uint32_t(p.y); }

PathCommand Step(const Edge& e, bool reversed) {
  const Point to = reversed ? e.from : e.to;
  return e.curve ? PathCommand{PathCommand::Op::Quad, e.control, to} : PathCommand{PathCommand::Op::Line, {}, to};
}

void AddToRuns(std::vector<Run>& runs, const Edge& e, bool reversed) {
  // Runs keep edges in record order even when reversed, so the join test is always the previous
  // edge's `to` against this edge's `from`.
  if (!runs.empty() && runs.back().reversed == reversed && runs.back().edges.back()->to == e.from) {
    runs.back().edges.push_back(&e);
    return;
  }
  runs.push_back({{&e}, reversed});
}

std::vector<Piece> ToPieces(const std::vector<Run>& runs) {
  std::vector<Piece> pieces;
  pieces.reserve(runs.size());
  for (const Run& run : runs) {
    Piece p;
    p.commands.reserve(run.edges.size());
    if (run.reversed) {
      // A reversed run is emitted from its last edge backwards: it starts at that edge's `to` and
      // ends at the first edge's `from`.
      p.start = run.edges.back()->to;
      p.end = run.edges.front()->from;
      for (auto it = run.edges.rbegin(); it != run.edges.rend(); ++it) p.commands.push_back(Step(**it, true));
    } else {
      p.start = run.edges.front()->from;
      p.end = run.edges.back()->to;
      for (const Edge* e : run.edges) p.commands.push_back(Step(*e, false));
    }
    pieces.push_back(std::move(p));
  }
  return pieces;
}

std::vector<PathCommand> Chain(std::vector<Piece>& pieces) {
  // Maps each start point to its piece indexes. Several pieces may share a start, and the unused
  // one met first in the range is taken.
  std::unordered_multimap<uint64_t, size_t> byStart;
  byStart.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) byStart.emplace(Key(pieces[i].start), i);
  std::vector<bool> used(pieces.size(), false);
  std::vector<PathCommand> out;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    const Point first = pieces[i].start;
    out.push_back({PathCommand::Op::Move, {}, first});
    size_t current = i;
    for (;;) {
      out.insert(out.end(), pieces[current].commands.begin(), pieces[current].commands.end());
      const Point end = pieces[current].end;
      // Reaching the sub-path's own start closes it, and the next unused piece begins a new Move.
      if (end == first) break;
      auto [lo, hi] = byStart.equal_range(Key(end));
      size_t next = pieces.size();
      for (auto it = lo; it != hi; ++it) {
        if (!used[it->second]) {
          next = it->second;
          // Erasing the matched entry keeps later lookups from rescanning it. Pieces consumed as a
          // sub-path's first piece stay in the map and are skipped through `used`.
          byStart.erase(it);
          break;
        }
      }
      if (next == pieces.size()) break;  // open: the fill closes it straight
      used[next] = true;
      current = next;
    }
  }
  return out;
}

}  // namespace

Geometry BuildGeometry(const format::Shape& shape) {
  Geometry g;
  g.nonZero = shape.nonZero;
  for (const auto& layer : shape.layers) {
    GeometryLayer out;
    std::vector<std::vector<Run>> buckets(layer.fills.size());
    StrokePath* open = nullptr;
    Point openEnd;
    for (const Edge& e : layer.edges) {
      // Fill indexes are 1-based, and 0 or an index past the layer's fill array is ignored.
      if (e.fill1 && e.fill1 <= layer.fills.size()) AddToRuns(buckets[e.fill1 - 1], e, false);
      if (e.fill0 && e.fill0 <= layer.fills.size()) AddToRuns(buckets[e.fill0 - 1], e, true);
      if (!e.line || e.line > layer.lines.size()) {
        open = nullptr;
        continue;
      }
      // A stroke continues only with the same style starting exactly where the previous edge
      // ended. Any gap, style change, or unstroked edge starts a new path with its own Move.
      if (!open || open->style != e.line - 1 || !(openEnd == e.from)) {
        out.strokes.push_back({uint16_t(e.line - 1), false, {{PathCommand::Op::Move, {}, e.from}}});
        open = &out.strokes.back();
      }
      open->commands.push_back(Step(e, false));
      openEnd = e.to;
      // Re-evaluated after every edge, so `closed` reflects whether the path currently ends at its
      // Move point.
      open->closed = open->commands.front().to == e.to;
    }
    for (size_t s = 0; s < buckets.size(); ++s) {
      if (buckets[s].empty()) continue;
      auto pieces = ToPieces(buckets[s]);
      // Fill entries come out in style-index order, not in order of first appearance. The stored
      // index is 0-based.
      out.fills.push_back({uint16_t(s), Chain(pieces)});
    }
    g.layers.push_back(std::move(out));
  }
  return g;
}

Geometry BuildGlyphGeometry(const std::vector<format::Edge>& edges) {
  format::Shape shape;
  shape.nonZero = true;
  format::ShapeLayer layer;
  layer.fills.resize(1);
  // Each edge is copied, so the caller's edges keep their original style indexes.
  for (Edge e : edges) {
    // An edge with the glyph's fill on both sides cancels under non-zero.
    e.fill1 = e.fill1 ? 1 : 0;
    e.fill0 = e.fill0 ? 1 : 0;
    e.line = 0;
    layer.edges.push_back(e);
  }
  shape.layers.push_back(std::move(layer));
  return BuildGeometry(shape);
}

}  // namespace SWF::geometry
