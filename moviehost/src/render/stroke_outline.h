// The outline of a stroked line as the player fills it: one contour around
// each open line (caps at its ends, joins on the outer side of its turns),
// two around a closed one. Where an open line runs over itself, as where
// it ends on its own start, its contour winds twice and covers twice.
#pragma once

#include <vector>

#include "format/types.h"
#include "render/coverage.h"

namespace SWF::render {

struct DevicePoint {
  double x, y;
};

// Adds the outline of the line through `points` (device pixels), `half`
// pixels either side of it, to `out`.
void StrokeOutline(const std::vector<DevicePoint>& points, bool closed, double half, const format::LineStyle& style,
                   Coverage& out);

}  // namespace SWF::render
