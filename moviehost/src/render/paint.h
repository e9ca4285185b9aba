// Sources for fills and strokes: solid colours, gradients and bitmaps under
// a colour transform, as cairo patterns in device space.
#pragma once

#include <cairo.h>

#include <functional>

#include "engine/characters.h"
#include "format/types.h"

namespace SWF::render {

using BitmapLookup = std::function<const engine::Bitmap*(uint16_t)>;

// Sets the source of `cr` for `fill`, whose matrices map to device space
// through `toDevice`. Returns false when the fill draws nothing (a missing
// bitmap, a singular matrix, a gradient without stops).
bool SetFillSource(cairo_t* cr, const format::FillStyle& fill, const format::Matrix& toDevice,
                   const format::ColorTransform& cx, const BitmapLookup& bitmaps);

}  // namespace SWF::render
