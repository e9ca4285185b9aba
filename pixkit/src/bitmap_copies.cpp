/*
 * Makes copies of bitmaps, either whole or as a rectangle cut out of one, and returns null instead
 * of throwing when memory runs out. It also reads a bitmap's size and sets its resolution.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "pixkit/bitmap.h"

namespace APP_GUI::Bitmap {

void GetSize(const ArgbBitmap& bitmap, long& width, long& height) {
  width = bitmap.Width();
  height = bitmap.Height();
}

std::unique_ptr<ArgbBitmap> Clone(const ArgbBitmap& bitmap) {
  try {
    return std::make_unique<ArgbBitmap>(bitmap);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<ArgbBitmap> Clip(const ArgbBitmap& source, int x, int y, int width, int height) {
  if (width < 1 || height < 1) return nullptr;
  try {
    // The new bitmap starts zeroed, so any part of the rectangle that lies off the source stays
    // transparent black.
    auto clip = std::make_unique<ArgbBitmap>(width, height);
    clip->SetResolution(source.DpiX(), source.DpiY());
    // The part of the rectangle that lies on the source, in 64 bits so that
    // far-off rectangles cannot overflow.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t(x) + width, source.Width());
    const int64_t bottom = std::min<int64_t>(int64_t(y) + height, source.Height());
    // For example, x = -2 and width 5 on a source 4 pixels wide give left 0 and right 3, so each
    // row copies three pixels into the clip starting at its column 2.
    for (int64_t row = top; row < bottom && left < right; ++row)
      std::memcpy(clip->Row(int(row - y)) + (left - x) * 4, source.Row(int(row)) + left * 4, size_t(right - left) * 4);
    return clip;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int AdjustToScreenDpi(double screen_dpi_x, double screen_dpi_y, ArgbBitmap* bitmap) {
  // Returns 0 only for a missing or empty bitmap; otherwise it returns 1, whether or not the
  // resolution changed.
  if (!bitmap || bitmap->IsEmpty()) return 0;
  if (bitmap->DpiX() != screen_dpi_x || bitmap->DpiY() != screen_dpi_y)
    bitmap->SetResolution(screen_dpi_x, screen_dpi_y);
  return 1;
}

}  // namespace APP_GUI::Bitmap
