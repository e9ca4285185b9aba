// Windows bitmap files: uncompressed 1, 4, 8 (palette), 24 and 32 bits per
// pixel read; 32-bit pixels with an alpha mask written, so alpha survives.
#include <new>

#include "bmp_codec.h"

namespace APP_GUI::detail {
namespace {

// The 40-byte info header follows the file header, so each info-header field sits at 14 plus its
// own offset.
constexpr size_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kBitfields = 3;

// Little-endian reads and writes, the byte order of every BMP field.
uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); }

}  // namespace

bool IsBmp(std::span<const uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

bool DecodeBmp(std::span<const uint8_t> bytes, platform::Image& out, std::string& error) {
  if (bytes.size() < kFileHeader + 40) return error = "BMP header cut short", false;
  const uint8_t* info = bytes.data() + kFileHeader;
  const uint32_t infoSize = Le32(info);
  const uint32_t pixelOffset = Le32(bytes.data() + 10);
  // A negative height marks rows stored top-down. Width and height are read signed and widened to
  // 64 bits, so the pixel-count check below cannot overflow.
  const int64_t width = int32_t(Le32(info + 4));
  const int64_t signedHeight = int32_t(Le32(info + 8));
  const unsigned bpp = Le16(info + 14);
  const uint32_t compression = Le32(info + 16);
  uint32_t colours = Le32(info + 32);
  if (infoSize < 40 || kFileHeader + infoSize > bytes.size()) return error = "BMP header cut short", false;
  const int64_t height = signedHeight < 0 ? -signedHeight : signedHeight;
  if (width < 1 || height < 1) return error = "BMP without pixels", false;
  if (width * height > platform::kMaxImagePixels) return error = "picture too large", false;

  bool alpha = false;
  if (compression == kBitfields && bpp == 32) {
    // Only the byte-aligned layout blue, green, red (, alpha) is taken.
    const size_t masksAt = kFileHeader + 40;
    // The three masks follow the 40-byte info header directly, so they are read at byte 54
    // whatever the header size.
    if (masksAt + 12 > bytes.size()) return error = "BMP header cut short", false;
    const uint8_t* m = bytes.data() + masksAt;
    if (Le32(m) != 0x00FF0000 || Le32(m + 4) != 0x0000FF00 || Le32(m + 8) != 0x000000FF)
      return error = "unsupported BMP colour masks", false;
    // Only headers of 56 bytes or more carry an alpha mask; without one, alpha stays off and every
    // pixel comes out opaque.
    if (infoSize >= 56 && masksAt + 16 <= bytes.size()) {
      const uint32_t alphaMask = Le32(m + 12);
      if (alphaMask != 0 && alphaMask != 0xFF000000u) return error = "unsupported BMP colour masks", false;
      alpha = alphaMask != 0;
    }
  } else if (compression != kRgb || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
    return error = "unsupported BMP layout", false;
  }

  const uint8_t* palette = nullptr;
  if (bpp <= 8) {
    // A colour count of 0, or one larger than the bit depth can index, means the full palette of
    // 2^bpp entries, e.g. 256 for 8 bits.
    if (colours == 0 || colours > (1u << bpp)) colours = 1u << bpp;
    const size_t paletteAt = kFileHeader + infoSize;
    if (paletteAt + size_t(colours) * 4 > bytes.size()) return error = "BMP palette cut short", false;
    palette = bytes.data() + paletteAt;
  }
  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits need 72 bits, and (72 + 31) / 32
  // * 4 gives 12 bytes.
  const size_t stride = (size_t(width) * bpp + 31) / 32 * 4;
  // Dividing the remaining bytes by the stride, rather than multiplying the stride by the height,
  // checks there is room for every row without overflow.
  if (pixelOffset > bytes.size() || (bytes.size() - pixelOffset) / stride < size_t(height))
    return error = "BMP pixels cut short", false;

  std::vector<uint8_t> pixels;
  try {
    pixels.resize(size_t(width) * size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    return error = "out of memory", false;
  }
  for (int64_t y = 0; y < height; ++y) {
    // Rows are stored bottom-up unless the height is negative.
    const uint8_t* row = bytes.data() + pixelOffset + stride * size_t(signedHeight < 0 ? y : height - 1 - y);
    uint8_t* dst = pixels.data() + size_t(y) * size_t(width) * 4;
    for (int64_t x = 0; x < width; ++x, dst += 4) {
      if (palette) {
        const size_t bit = size_t(x) * bpp;
        // Pixels are packed from the high bits: at 4 bits, x = 0 shifts by 4 to take the high
        // nibble and x = 1 shifts by 0 to take the low one.
        const unsigned index = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        // An index past the palette's colours takes entry 0.
        const uint8_t* entry = palette + 4 * size_t(index < colours ? index : 0);
        // Palette entries are blue, green, red, reserved; the fourth byte is not used and the
        // pixel is made opaque.
        dst[0] = entry[0], dst[1] = entry[1], dst[2] = entry[2], dst[3] = 255;
      } else {
        const uint8_t* p = row + size_t(x) * (bpp / 8);
        dst[0] = p[0], dst[1] = p[1], dst[2] = p[2];
        dst[3] = alpha ? p[3] : 255;
      }
    }
  }
  out.width = int(width);
  out.height = int(height);
  out.pixels = std::move(pixels);
  return true;
}

bool EncodeBmp(const uint8_t* bgra, int width, int height, size_t row_bytes, std::vector<uint8_t>& out,
               std::string& error) {
  constexpr uint32_t kInfoSize = 108;  // the header with colour masks, alpha included
  const size_t pixelBytes = size_t(width) * size_t(height) * 4;
  // The file-size field is 32 bits, so the headers and pixels together must fit in it.
  if (pixelBytes > 0xFFFFFFFFu - kFileHeader - kInfoSize) return error = "picture too large for BMP", false;
  constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dpi
  out.clear();
  out.reserve(kFileHeader + kInfoSize + pixelBytes);
  out.push_back('B'), out.push_back('M');
  Put32(out, uint32_t(kFileHeader + kInfoSize + pixelBytes));
  Put32(out, 0);
  Put32(out, kFileHeader + kInfoSize);
  Put32(out, kInfoSize);
  Put32(out, uint32_t(width));
  // A positive height declares the rows bottom-up, which is why the loop below writes them
  // starting from the last row.
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, kBitfields);
  Put32(out, uint32_t(pixelBytes));
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);
  Put32(out, 0);
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, mask);
  Put32(out, 0x73524742);               // 'sRGB'
  out.resize(kFileHeader + kInfoSize);  // end points and gammas: unused with sRGB
  for (int y = height - 1; y >= 0; --y) {
    // row_bytes is the caller's stride, so padded source rows still work; each written row is
    // exactly width * 4 bytes, which is already a multiple of 4.
    const uint8_t* row = bgra + row_bytes * size_t(y);
    out.insert(out.end(), row, row + size_t(width) * 4);
  }
  return true;
}

}  // namespace APP_GUI::detail
