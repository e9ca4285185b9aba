// Filters on a clip's pixels: blur (box passes) and colour matrix, over
// premultiplied 32-bit pixels, the region the clip's filters cover.
#pragma once

#include <cstdint>

#include "format/tags.h"

namespace SWF::render {

// How far the filters reach beyond the clip's bounds, in device pixels, at
// `scale` device pixels per stage pixel.
double FilterReach(const format::FilterList& filters, double scale);

// Applies `filters` in order to width x height premultiplied B, G, R, A
// pixels, rows `stride` bytes apart.
void ApplyFilters(uint8_t* pixels, int width, int height, int stride, const format::FilterList& filters, double scale);

}  // namespace SWF::render
