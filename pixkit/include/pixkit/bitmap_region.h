// Window shapes from mask pictures.
#pragma once

#include <cstdint>
#include <memory>

#include "pixkit/argb_bitmap.h"
#include "pixkit/shape_region.h"

namespace APP_GUI::Bitmap {

// The shape of the pixels whose alpha is nonzero (transclusient set) or
// exactly 255 (clear), one rectangle per run of such pixels on a row. Null
// for an empty bitmap.
std::unique_ptr<ShapeRegion> BitmapToRegion(const ArgbBitmap& bitmap, int transclusient);

// The shape of the pixels not keyed out: a pixel is outside when each of its
// red, green and blue lies from the key's component to that plus the
// tolerance's (capped at 255). Key and tolerance are 0x00BBGGRR colours.
std::unique_ptr<ShapeRegion> BitmapToRegion(const ArgbBitmap& bitmap, unsigned long key_colour,
                                            unsigned long tolerance);

}  // namespace APP_GUI::Bitmap
