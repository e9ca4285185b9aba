// Free functions on bitmaps: scaling with a resampling filter.
#pragma once

#include "pixkit/argb_bitmap.h"
#include "pixkit/filter.h"

namespace APP_GUI::Bitmap {

// Resamples `source` into `target`, which already has the wanted size, with
// each of the first `bytes_per_pixel` bytes (1 to 4; callers pass 4) of a
// pixel filtered as its own channel and rows width x bytes_per_pixel apart.
// Returns 1, or 0 when either bitmap is empty or the size is refused.
int Scale(const ArgbBitmap& source, ArgbBitmap& target, const Filter& filter, unsigned bytes_per_pixel);

}  // namespace APP_GUI::Bitmap
