#include "mix_blends.h"

#include <algorithm>
#include <cstring>

#include "pixel_kernels.h"

namespace motionfx {

void BlendMovie(uint8_t* out, int width, int height, int bpp, const uint8_t* snapshot, bool flip, const uint8_t* mask) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = snapshot + size_t(flip ? height - 1 - y : y) * width * 4;
    uint8_t* o = out + size_t(y) * width * bpp;
    const uint8_t* m = mask ? mask + size_t(y) * width : nullptr;
    for (int x = 0; x < width; ++x, s += 4, o += bpp) {
      const unsigned alpha = s[3];
      if (!m) {
        if (alpha < 1) continue;
        for (int c = 0; c < 3; ++c) o[c] = uint8_t((o[c] * (255 - alpha) + s[c] * 255u) / 255);
      } else {
        const unsigned a = alpha * m[x];
        if (a < 1) continue;
        for (int c = 0; c < 3; ++c) o[c] = uint8_t((o[c] * (65025 - a) + s[c] * m[x] * 255u) / 65025);
      }
    }
  }
}

namespace {

// x / 255 for x <= 255 * 255 in 16-bit arithmetic, so the blends below keep
// sixteen pixels' bytes in a vector register.
constexpr uint16_t Divide255(uint16_t x) { return uint16_t((x + (x >> 8) + 1) >> 8); }

constexpr bool Divide255IsExact() {
  for (uint32_t x = 0; x <= 255 * 255; ++x)
    if (Divide255(uint16_t(x)) != x / 255) return false;
  return true;
}
static_assert(Divide255IsExact());

// The picture blends, one body per pixel size so each loop sees a constant
// stride. A zero alpha (or mask) leaves the byte as it was by the arithmetic
// itself, so the loops need no branch.
template <int kBpp>
void BlendImageOf(uint8_t* __restrict out, size_t pixels, const uint8_t* __restrict image,
                  const uint8_t* __restrict mask) {
  for (size_t i = 0; i < pixels; ++i) {
    const uint16_t alpha = image[4 * i + 3];
    if (!mask) {
      for (int c = 0; c < 3; ++c)
        out[kBpp * i + c] = uint8_t(
            Divide255(uint16_t(uint16_t(image[4 * i + c] * alpha) + uint16_t(out[kBpp * i + c] * (255 - alpha)))));
    } else {
      const uint32_t a = alpha * mask[i];
      for (int c = 0; c < 3; ++c)
        out[kBpp * i + c] = uint8_t((image[4 * i + c] * a + out[kBpp * i + c] * (65025 - a)) / 65025);
    }
  }
}

template <int kBpp>
void BlendMaskOf(uint8_t* __restrict out, const uint8_t* __restrict source, size_t pixels,
                 const uint8_t* __restrict mask) {
  for (size_t i = 0; i < pixels; ++i) {
    const uint16_t m = mask[i];
    for (int c = 0; c < 3; ++c)
      out[kBpp * i + c] =
          uint8_t(Divide255(uint16_t(uint16_t((255 - m) * out[kBpp * i + c]) + uint16_t(m * source[kBpp * i + c]))));
  }
}

}  // namespace

MOTIONFX_VECTOR_CLONES void BlendImage(uint8_t* out, int width, int height, int bpp, const uint8_t* image,
                                       const uint8_t* mask) {
  const size_t pixels = size_t(width) * height;
  if (bpp == 4) {
    mask ? BlendImageOf<4>(out, pixels, image, mask) : BlendImageOf<4>(out, pixels, image, nullptr);
  } else {
    mask ? BlendImageOf<3>(out, pixels, image, mask) : BlendImageOf<3>(out, pixels, image, nullptr);
  }
}

MOTIONFX_VECTOR_CLONES void BlendMask(uint8_t* out, const uint8_t* source, int width, int height, int bpp,
                                      const uint8_t* mask) {
  const size_t pixels = size_t(width) * height;
  if (bpp == 4) BlendMaskOf<4>(out, source, pixels, mask);
  else BlendMaskOf<3>(out, source, pixels, mask);
}

namespace {

inline uint8_t Less(uint8_t v, uint8_t by) { return v > by ? uint8_t(v - by) : 0; }

// A row raises the next one (below in the forward pass, above in the
// backward one): straight by its value less 5, diagonally less 7.
MOTIONFX_VECTOR_CLONES void RaiseRow(const uint8_t* __restrict row, uint8_t* __restrict next, int width) {
  if (width == 1) {
    next[0] = std::max(next[0], Less(row[0], 5));
    return;
  }
  next[0] = std::max({next[0], Less(row[0], 5), Less(row[1], 7)});
  for (int x = 1; x < width - 1; ++x)
    next[x] = std::max({next[x], Less(row[x], 5), Less(row[x - 1], 7), Less(row[x + 1], 7)});
  next[width - 1] = std::max({next[width - 1], Less(row[width - 1], 5), Less(row[width - 2], 7)});
}

// Along a row, each pixel takes the largest of (pixel k before it) - 5k: in
// six doubling steps (k up to 63 covers the 51 steps a value lasts) instead
// of one long chain. `toward` is +1 for left-to-right, -1 for right-to-left.
MOTIONFX_VECTOR_CLONES void SpreadAlong(uint8_t* __restrict row, uint8_t* __restrict copy, int width, int toward) {
  for (int shift = 1; shift < 64 && shift < width; shift *= 2) {
    std::memcpy(copy, row, size_t(width));
    const auto by = uint8_t(std::min(5 * shift, 255));
    if (toward > 0) {
      for (int x = shift; x < width; ++x) row[x] = std::max(copy[x], Less(copy[x - shift], by));
    } else {
      for (int x = 0; x + shift < width; ++x) row[x] = std::max(copy[x], Less(copy[x + shift], by));
    }
  }
}

}  // namespace

// The two passes raise each pixel's neighbours in storage order and back. A
// row only receives from the row before it and from its own earlier pixels,
// so each row is first finished along itself, then raises the next row in
// one vector step. Raising to a value below 1 changes nothing, which is why
// the "more than 5 (7)" conditions need no test of their own.
void Spread(uint8_t* image, int width, int height, uint8_t* row_scratch) {
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image + size_t(y) * width;
    SpreadAlong(row, row_scratch, width, +1);
    if (y + 1 < height) RaiseRow(row, row + width, width);
  }
  for (int y = height - 1; y >= 0; --y) {
    uint8_t* row = image + size_t(y) * width;
    SpreadAlong(row, row_scratch, width, -1);
    if (y > 0) RaiseRow(row, row - width, width);
  }
}

void SoftEdges(uint8_t* mask, int width, int height, int internal_width, int external_width, uint8_t* scratch) {
  const int inner = std::min(5 * internal_width, 255), outer = std::min(5 * external_width, 255);
  const int ramp = inner + outer;
  const size_t pixels = size_t(width) * height;
  // The new mask value for each spread value, 0 where the spread does not
  // reach far enough to change the pixel.
  uint8_t outside[256], inside[256];
  for (int v = 0; v < 256; ++v) {
    outside[v] = v > 255 - outer && ramp ? uint8_t((v - (255 - outer)) * 255 / ramp) : 0;
    inside[v] = v > 255 - inner && ramp ? uint8_t(255 - (v - (255 - inner)) * 255 / ramp) : 255;
  }
  if (external_width) {
    std::memcpy(scratch, mask, pixels);
    Spread(scratch, width, height, scratch + pixels);
    for (size_t i = 0; i < pixels; ++i)
      if (mask[i] < 255 && scratch[i] > 255 - outer) mask[i] = outside[scratch[i]];
  }
  if (internal_width) {
    for (size_t i = 0; i < pixels; ++i) scratch[i] = mask[i] < 255 ? 255 : 0;
    Spread(scratch, width, height, scratch + pixels);
    for (size_t i = 0; i < pixels; ++i)
      if (mask[i] == 255 && scratch[i] > 255 - inner) mask[i] = inside[scratch[i]];
  }
}

void RescaleNearest(const uint8_t* source, int source_width, int source_height, uint8_t* destination, int width,
                    int height, bool flip_rows) {
  if (source_width == width && source_height == height && !flip_rows) {
    std::memcpy(destination, source, size_t(width) * height * 4);
    return;
  }
  for (int y = 0; y < height; ++y) {
    int64_t sourceRow = int64_t(y) * source_height / height;
    if (flip_rows) sourceRow = source_height - 1 - sourceRow;
    const uint8_t* row = source + size_t(sourceRow) * source_width * 4;
    uint8_t* out = destination + size_t(y) * width * 4;
    if (source_width == width) {
      std::memcpy(out, row, size_t(width) * 4);
      continue;
    }
    for (int x = 0; x < width; ++x)
      std::memcpy(out + size_t(x) * 4, row + size_t(int64_t(x) * source_width / width) * 4, 4);
  }
}

}  // namespace motionfx
