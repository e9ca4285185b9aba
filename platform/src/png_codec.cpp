// PNG through libpng's simplified API, which converts any PNG colour type to
// straight-alpha BGRA for us.
#include <png.h>

#include <cstring>
#include <new>

#include "codecs.h"

namespace platform::detail {

// Compares the eight-byte PNG signature; shorter input is never PNG.
bool IsPng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// Reading happens in two steps: begin_read parses only the header, which lets the size be checked
// before any pixel memory is taken, and finish_read then decodes into the buffer.
bool DecodePng(std::span<const uint8_t> bytes, Image& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = image.message;
    return false;
  }
  // The header's size, before the pixels are allocated.
  if (int64_t(image.width) * image.height > kMaxPixels) {
    png_image_free(&image);
    error = "picture too large";
    return false;
  }
  // Asks libpng to convert whatever colour type the file has to four bytes per pixel.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels;
  try {
    // For BGRA this is width times height times four bytes.
    pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    error = "out of memory";
    return false;
  }
  // A row stride of 0 tells libpng that rows are packed with no gap.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels = std::move(pixels);
  return true;
}

// First asks libpng for an upper bound on the encoded size, then encodes into that buffer and
// shrinks it to the length actually written.
bool EncodePng(const uint8_t* bgra, int width, int height, size_t row_bytes, std::vector<uint8_t>& out,
               std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  const auto stride = png_int_32(row_bytes);  // counted in components, one byte each
  if (!png_image_write_get_memory_size(image, size, 0, bgra, stride, nullptr)) {
    error = image.message;
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, bgra, stride, nullptr)) {
    error = image.message;
    return false;
  }
  out.resize(size);
  return true;
}

}  // namespace platform::detail
