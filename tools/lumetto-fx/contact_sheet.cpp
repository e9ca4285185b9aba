/*
 * Lays frames out as a PNG contact sheet, one row per frame: the frame's colour pixels on the
 * left, its map in grey levels on the right, with an optional box outlined. The constructor makes
 * a dark, opaque RGBA canvas; Add fills one row, turning bottom-up storage rows into top-down
 * sheet rows; Save encodes the whole canvas.
 */
#include "contact_sheet.h"

#include "platform/image_codec.h"

namespace fx {
namespace {
constexpr int kGap = 4;
}

// Two images side by side with gaps at the left, middle and right; for 320-wide frames the sheet
// is 2*320+12 = 652 wide. Each row adds height+4, plus one final gap.
ContactSheet::ContactSheet(int width, int height, int rows)
    : width_(width),
      height_(height),
      rows_(rows),
      sheetWidth_(2 * width + 3 * kGap),
      sheetHeight_(rows * (height + kGap) + kGap),
      pixels_(size_t(sheetWidth_) * sheetHeight_ * 4, 40) {
  // Byte 3 of each pixel is alpha, made fully opaque.
  for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

void ContactSheet::Add(int row, const uint8_t* frame, int bpp, const uint8_t* map, int left, int top, int right,
                       int bottom) {
  // A row number outside 0..rows-1 is ignored.
  if (row < 0 || row >= rows_) return;
  const int y0 = kGap + row * (height_ + kGap);
  for (int y = 0; y < height_; ++y) {
    const int storageRow = height_ - 1 - y;  // the sheet is top-down
    const uint8_t* f = frame + size_t(storageRow) * width_ * bpp;
    const uint8_t* m = map + size_t(storageRow) * width_;
    for (int x = 0; x < width_; ++x) {
      uint8_t* p = Pixel(kGap + x, y0 + y);
      p[0] = f[x * bpp];
      p[1] = f[x * bpp + 1];
      p[2] = f[x * bpp + 2];
      uint8_t* q = Pixel(2 * kGap + width_ + x, y0 + y);
      // Map value 255 shows white, 63 a mid grey of 110, and anything else black.
      const uint8_t v = m[x] == 255 ? 255 : m[x] == 63 ? 110 : 0;
      q[0] = q[1] = q[2] = v;
    }
  }
  // A negative left means there is no box to draw.
  if (left < 0) return;
  // The box in storage rows: top is the smallest storage row, the lowest on screen.
  auto mark = [&](int x, int storageY) {
    // Points off the image are skipped, so a box reaching past the edges is clipped.
    if (x < 0 || x >= width_ || storageY < 0 || storageY >= height_) return;
    uint8_t* p = Pixel(2 * kGap + width_ + x, y0 + height_ - 1 - storageY);
    p[0] = 40, p[1] = 40, p[2] = 255;
  };
  for (int x = left; x <= right; ++x) mark(x, top), mark(x, bottom);
  for (int y = top; y <= bottom; ++y) mark(left, y), mark(right, y);
}

bool ContactSheet::Save(const std::string& path, std::string& error) const {
  return platform::EncodeImageFile(platform::ImageFormat::Png, path, pixels_.data(), sheetWidth_, sheetHeight_,
                                   size_t(sheetWidth_) * 4, &error);
}

}  // namespace fx
