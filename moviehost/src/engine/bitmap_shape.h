// A rectangle filled with a bitmap at its own size, pixel for pixel: what
// attachBitmap and a loaded picture show.
#pragma once

#include "engine/drawing.h"

namespace SWF::engine {

void DrawBitmapRect(Drawing& d, uint16_t bitmapId, int width, int height, bool smooth);

}  // namespace SWF::engine
