/*
 * Pixels are kept as four bytes each with rows packed, and the getter and setter move one pixel
 * between those bytes and a 32-bit value.
 */
#include "pixkit/argb_bitmap.h"

#include <utility>

namespace APP_GUI {

ArgbBitmap::ArgbBitmap(int width, int height) {
  // A width or height below 1 leaves the bitmap without pixels.
  if (width < 1 || height < 1) return;
  pixels_.assign(size_t(width) * size_t(height) * 4, 0);
  width_ = width;
  height_ = height;
}

ArgbBitmap::ArgbBitmap(int width, int height, std::vector<uint8_t>&& pixels, RawFormat format)
    : width_(width), height_(height), pixels_(std::move(pixels)), format_(format) {}

uint32_t ArgbBitmap::Pixel(int x, int y) const {
  const uint8_t* p = Row(y) + size_t(x) * 4;
  // The first stored byte becomes the low byte of the value; x and y must lie inside the bitmap.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void ArgbBitmap::SetPixel(int x, int y, uint32_t argb) {
  uint8_t* p = Row(y) + size_t(x) * 4;
  p[0] = uint8_t(argb), p[1] = uint8_t(argb >> 8), p[2] = uint8_t(argb >> 16), p[3] = uint8_t(argb >> 24);
}

}  // namespace APP_GUI
