/*
 * Scales one bitmap into the size another already has, refusing empty bitmaps and byte counts
 * outside 1 to 4, and returns 1 only when Resample succeeds.
 */
#include "pixkit/bitmap.h"
#include "pixkit/resample.h"

namespace APP_GUI::Bitmap {

int Scale(const ArgbBitmap& source, ArgbBitmap& target, const Filter& filter, unsigned bytes_per_pixel) {
  if (source.IsEmpty() || target.IsEmpty() || bytes_per_pixel < 1 || bytes_per_pixel > 4) return 0;
  return Resample(source.Pixels(), source.Width(), source.Height(), target.Pixels(), target.Width(), target.Height(),
                  bytes_per_pixel, filter)
             ? 1
             : 0;
}

}  // namespace APP_GUI::Bitmap
