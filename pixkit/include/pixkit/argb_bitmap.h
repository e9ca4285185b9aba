// The library's one bitmap type: 32-bit ARGB pixels in memory, rows top-down
// with no padding, each pixel the bytes blue, green, red, alpha (the
// little-endian word 0xAARRGGBB), alpha not premultiplied; plus the
// resolution and the format the picture was decoded from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace APP_GUI {

// Where the pixels came from, in the order GetType names them.
enum class RawFormat { Bmp, Emf, Exif, Gif, Icon, Jpeg, Png, Tiff, Wmf, MemoryBmp };

class ArgbBitmap {
 public:
  static constexpr double kDefaultDpi = 96.0;

  ArgbBitmap() = default;
  // width x height transparent black pixels; throws std::bad_alloc.
  ArgbBitmap(int width, int height);
  // Takes rows of width x 4 bytes, top-down; `pixels` must hold them all.
  ArgbBitmap(int width, int height, std::vector<uint8_t>&& pixels, RawFormat format);

  bool IsEmpty() const { return width_ < 1 || height_ < 1; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  size_t Stride() const { return size_t(width_) * 4; }
  uint8_t* Pixels() { return pixels_.data(); }
  const uint8_t* Pixels() const { return pixels_.data(); }
  uint8_t* Row(int y) { return pixels_.data() + Stride() * size_t(y); }
  const uint8_t* Row(int y) const { return pixels_.data() + Stride() * size_t(y); }
  // The pixel at (x, y) as 0xAARRGGBB.
  uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, uint32_t argb);

  double DpiX() const { return dpiX_; }
  double DpiY() const { return dpiY_; }
  void SetResolution(double dpi_x, double dpi_y) { dpiX_ = dpi_x, dpiY_ = dpi_y; }

  RawFormat Format() const { return format_; }
  void SetFormat(RawFormat format) { format_ = format; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  double dpiX_ = kDefaultDpi;
  double dpiY_ = kDefaultDpi;
  RawFormat format_ = RawFormat::MemoryBmp;
};

}  // namespace APP_GUI
