// Painting single pixels and the colour-mixing rule the gradients share.
#pragma once

#include <cmath>
#include <cstdint>

#include "pixkit/argb_bitmap.h"

namespace APP_GUI::detail {

// Sets an opaque pixel from a 0x00BBGGRR colour, ignoring points outside.
inline void Paint(ArgbBitmap& bitmap, long x, long y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height()) return;
  uint8_t* p = bitmap.Row(int(y)) + size_t(x) * 4;
  p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour), p[3] = 255;
}

// A row of pixels x0..x1 (both included) at y, clipped to the bitmap.
inline void PaintRow(ArgbBitmap& bitmap, long x0, long x1, long y, uint32_t colour) {
  if (y < 0 || y >= bitmap.Height()) return;
  for (long x = x0 < 0 ? 0 : x0, end = x1 < bitmap.Width() ? x1 : bitmap.Width() - 1; x <= end; ++x)
    Paint(bitmap, x, y, colour);
}

// A column of pixels y0..y1 (both included) at x, clipped to the bitmap.
inline void PaintColumn(ArgbBitmap& bitmap, long x, long y0, long y1, uint32_t colour) {
  if (x < 0 || x >= bitmap.Width()) return;
  for (long y = y0 < 0 ? 0 : y0, end = y1 < bitmap.Height() ? y1 : bitmap.Height() - 1; y <= end; ++y)
    Paint(bitmap, x, y, colour);
}

// Each of red, green and blue as trunc(c1 * t) + trunc(c2 * (1 - t)), then
// with gamma on, trunc((v / 255)^gamma * 255).
inline uint32_t Mix(uint32_t c1, uint32_t c2, double t, int gamma_on, double gamma) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
    unsigned v = unsigned(uint8_t(long(a * t) + long(b * (1 - t))));
    if (gamma_on) v = unsigned(uint8_t(long(std::pow(v / 255.0, gamma) * 255)));
    out |= v << shift;
  }
  return out;
}

}  // namespace APP_GUI::detail
