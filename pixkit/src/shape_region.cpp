/*
 * Holds an area as bands sorted top to bottom, each a half-open row range with sorted, disjoint
 * spans. FromRects and Union sweep over the elementary bands between all distinct edges; in each
 * band they gather spans, Normalise them, and let Append merge the band with an identical band
 * just above. Append drops empty bands, so Bounds can take the first and last span of any band.
 * Contains searches the bands by binary search.
 */
#include "pixkit/shape_region.h"

#include <algorithm>

namespace APP_GUI {
namespace {

using Span = ShapeRegion::Span;
using Band = ShapeRegion::Band;

// Sorts spans and merges those that overlap or touch.
void Normalise(std::vector<Span>& spans) {
  // Spans are sorted by left edge; a span starting at or before the kept one's right edge extends
  // it, so [0,5) and [5,8) become [0,8).
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
  size_t kept = 0;
  for (const Span& s : spans) {
    if (kept && s.left <= spans[kept - 1].right) spans[kept - 1].right = std::max(spans[kept - 1].right, s.right);
    else spans[kept++] = s;
  }
  spans.resize(kept);
}

// Appends a band, merging it into the last one when they touch and agree.
void Append(std::vector<Band>& bands, long top, long bottom, std::vector<Span>&& spans) {
  // Empty bands are dropped, so every stored band has at least one span.
  if (spans.empty() || bottom <= top) return;
  // A band [0,4) followed by [4,6) with the same spans becomes a single band [0,6).
  if (!bands.empty() && bands.back().bottom == top && bands.back().spans == spans) {
    bands.back().bottom = bottom;
    return;
  }
  bands.push_back({top, bottom, std::move(spans)});
}

// Every top and bottom, sorted without repeats: the edges of the elementary
// bands in which nothing changes.
std::vector<long> Edges(std::vector<long> edges) {
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

}  // namespace

ShapeRegion::ShapeRegion(const Rect& rect) {
  if (!rect.IsEmpty()) bands_.push_back({rect.top, rect.bottom, {{rect.left, rect.right}}});
}

ShapeRegion ShapeRegion::FromRects(std::span<const Rect> rects) {
  std::vector<Rect> sorted;
  sorted.reserve(rects.size());
  std::vector<long> edges;
  for (const Rect& r : rects) {
    // Empty rectangles are skipped, so they add no edges.
    if (r.IsEmpty()) continue;
    sorted.push_back(r);
    edges.push_back(r.top);
    edges.push_back(r.bottom);
  }
  // Sorting by top lets `next` admit rectangles in order as the sweep moves down.
  std::sort(sorted.begin(), sorted.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
  edges = Edges(std::move(edges));

  // Sweep down the elementary bands with the rectangles that cover each.
  ShapeRegion out;
  std::vector<Rect> active;
  size_t next = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const long top = edges[e], bottom = edges[e + 1];
    // Rectangles ending at or above this band leave; those starting at or above it join. Every top
    // is an edge, so each rectangle joins exactly at its top.
    std::erase_if(active, [top](const Rect& r) { return r.bottom <= top; });
    while (next < sorted.size() && sorted[next].top <= top) active.push_back(sorted[next++]);
    std::vector<Span> spans;
    spans.reserve(active.size());
    for (const Rect& r : active) spans.push_back({r.left, r.right});
    Normalise(spans);
    Append(out.bands_, top, bottom, std::move(spans));
  }
  return out;
}

ShapeRegion ShapeRegion::Union(const ShapeRegion& other) const {
  std::vector<long> edges;
  for (const auto* bands : {&bands_, &other.bands_})
    for (const Band& b : *bands) edges.push_back(b.top), edges.push_back(b.bottom);
  edges = Edges(std::move(edges));

  ShapeRegion out;
  size_t a = 0, b = 0;
  for (size_t e = 0; e + 1 < edges.size(); ++e) {
    const long top = edges[e], bottom = edges[e + 1];
    while (a < bands_.size() && bands_[a].bottom <= top) ++a;
    while (b < other.bands_.size() && other.bands_[b].bottom <= top) ++b;
    std::vector<Span> spans;
    // The band counts only if it has already begun; otherwise this elementary band lies in a gap
    // of that region.
    if (a < bands_.size() && bands_[a].top <= top) spans = bands_[a].spans;
    if (b < other.bands_.size() && other.bands_[b].top <= top)
      spans.insert(spans.end(), other.bands_[b].spans.begin(), other.bands_[b].spans.end());
    Normalise(spans);
    Append(out.bands_, top, bottom, std::move(spans));
  }
  return out;
}

Rect ShapeRegion::Bounds() const {
  if (bands_.empty()) return {};
  // Top and bottom come from the first and last bands, and left and right from each band's outer
  // spans.
  Rect r{bands_.front().spans.front().left, bands_.front().top, bands_.front().spans.back().right,
         bands_.back().bottom};
  for (const Band& b : bands_) {
    r.left = std::min(r.left, b.spans.front().left);
    r.right = std::max(r.right, b.spans.back().right);
  }
  return r;
}

bool ShapeRegion::Contains(long x, long y) const {
  // Finds the first band whose bottom lies below y. With bands [0,4) and [6,8), y 5 finds [6,8),
  // and the top check rejects it.
  auto band = std::upper_bound(bands_.begin(), bands_.end(), y, [](long v, const Band& b) { return v < b.bottom; });
  if (band == bands_.end() || y < band->top) return false;
  auto span =
      std::upper_bound(band->spans.begin(), band->spans.end(), x, [](long v, const Span& s) { return v < s.right; });
  return span != band->spans.end() && x >= span->left;
}

std::vector<Rect> ShapeRegion::Rects() const {
  std::vector<Rect> out;
  for (const Band& b : bands_)
    for (const Span& s : b.spans) out.push_back({s.left, b.top, s.right, b.bottom});
  return out;
}

}  // namespace APP_GUI
