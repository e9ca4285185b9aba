// Pixel operations of BitmapData on the stage's premultiplied ARGB bitmaps.
#pragma once

#include "engine/characters.h"

namespace SWF::engine {

struct CopyOptions {
  // Its alpha, from (alphaX, alphaY) on, scales the source's; outside it
  // nothing is copied.
  const Bitmap* alpha = nullptr;
  int alphaX = 0, alphaY = 0;
  bool merge = false;       // composite over the destination instead of replacing it
  bool transparent = true;  // the destination keeps alpha; else it stays opaque
};

// copyPixels: the rectangle [x0, x1) x [y0, y1) of `from` to (dx, dy) of
// `to`, cut to `to`. `from` and `to` may be one bitmap.
void CopyPixels(const Bitmap& from, int x0, int y0, int x1, int y1, Bitmap& to, int dx, int dy,
                const CopyOptions& options);

}  // namespace SWF::engine
