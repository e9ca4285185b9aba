// Small drawing routines on bitmaps. Colours are 0x00BBGGRR values; drawn
// pixels are opaque, and whatever falls outside the bitmap is clipped.
#pragma once

#include <cstdint>

#include "pixkit/argb_bitmap.h"
#include "pixkit/geometry.h"

namespace APP_GUI::Draw {

using Colour = uint32_t;  // 0x00BBGGRR

// A one-pixel frame: the top and left edges in the first colour (each
// stopping one pixel short), then the right and bottom edges in the second.
void Rect3D(ArgbBitmap& bitmap, int x, int y, int width, int height, Colour top_left, Colour bottom_right);
void Rect3D(ArgbBitmap& bitmap, const Rect* rect, Colour top_left, Colour bottom_right);

void FillSolidRect(ArgbBitmap& bitmap, const Rect* rect, Colour colour);

}  // namespace APP_GUI::Draw
