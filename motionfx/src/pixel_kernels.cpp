/*
 * Per-row kernels for the motion detector and colour corrector: blending frames, thresholding two
 * frames into a move map, blending only unmoved pixels, counting how long each pixel has moved,
 * and building the histogram indices and applied shifts for colour correction. Both blends share
 * DivideBy100, whose exactness for every value they can produce is proved at compile time. Each
 * loop selects values arithmetically instead of branching on pixel data, so the AVX2 clone can
 * vectorise it.
 */
#include "pixel_kernels.h"

#include <algorithm>
#include <cstring>

namespace motionfx {

namespace {

// v / 100 for v <= 255 * 100 + 50, as a 16-bit high multiply and a shift: the
// compiler keeps the whole blend in 16-bit lanes this way.
constexpr uint16_t DivideBy100(uint16_t v) { return uint16_t(uint16_t((uint32_t(v) * 5243u) >> 16) >> 3); }

// Checks every input up to 255 * 100 + 50 = 25550, the largest value a blend can form. For
// example, 25550 * 5243 >> 16 is 2044, and 2044 >> 3 is 255.
constexpr bool DivideBy100IsExact() {
  for (uint32_t v = 0; v <= 255 * 100 + 50; ++v)
    if (DivideBy100(uint16_t(v)) != v / 100) return false;
  return true;
}
static_assert(DivideBy100IsExact());

}  // namespace

MOTIONFX_VECTOR_CLONES void BlendRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n, int admix) {
  // The weights sum to 100 and the +50 rounds to nearest: admix 30, src 200, dst 100 gives 6000 +
  // 7000 + 50 = 13050, which becomes 130.
  const auto a = uint16_t(admix), b = uint16_t(100 - admix);
  for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(DivideBy100(uint16_t(src[i] * a + dst[i] * b + 50)));
}

MOTIONFX_VECTOR_CLONES void ThresholdRow(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                         uint8_t* __restrict map, int width, int bpp, uint8_t threshold,
                                         uint8_t* __restrict scratch) {
  const size_t n = size_t(width) * bpp;
  for (size_t i = 0; i < n; ++i) {
    // The absolute difference is taken in unsigned bytes by subtracting the smaller value from the
    // larger.
    const uint8_t d = a[i] > b[i] ? uint8_t(a[i] - b[i]) : uint8_t(b[i] - a[i]);
    scratch[i] = d >= threshold ? 0xFF : 0;
  }
  // On a little-endian machine the mask keeps the first three flag bytes of each four-byte pixel.
  // Copying through memcpy avoids an unaligned load.
  if (bpp == 4) {
    for (int x = 0; x < width; ++x) {
      uint32_t flags;
      std::memcpy(&flags, scratch + 4 * size_t(x), 4);
      map[x] = (flags & 0x00FFFFFFu) ? 255 : 0;  // the fourth byte is no channel
    }
  } else if (bpp == 3) {
    // The flags are 0 or 0xFF, so their OR is 255 when any channel differs and 0 otherwise.
    for (int x = 0; x < width; ++x) map[x] = scratch[3 * x] | scratch[3 * x + 1] | scratch[3 * x + 2];
  } else {
    for (int x = 0; x < width; ++x) map[x] = bpp == 2 ? scratch[2 * x] | scratch[2 * x + 1] : scratch[x];
  }
}

namespace {

// keep[b] = nonzero for every byte b the blend must leave alone: the channels
// of moving pixels, and every byte that is no channel (the fourth of a pixel).
template <int kBpp>
inline void KeepMask(const uint8_t* __restrict map, uint8_t* __restrict keep, int width) {
  for (int x = 0; x < width; ++x) {
    for (int c = 0; c < 3 && c < kBpp; ++c) keep[kBpp * x + c] = map[x];
    for (int c = 3; c < kBpp; ++c) keep[kBpp * x + c] = 0xFF;
  }
}

}  // namespace

MOTIONFX_VECTOR_CLONES void BlendUnmovedRow(const uint8_t* __restrict src, uint8_t* __restrict dst,
                                            const uint8_t* __restrict map, int width, int bpp, int admix,
                                            uint8_t* __restrict scratch) {
  // Any bpp other than 1, 2 or 3 is masked as four bytes a pixel.
  switch (bpp) {
    case 1: KeepMask<1>(map, scratch, width); break;
    case 2: KeepMask<2>(map, scratch, width); break;
    case 3: KeepMask<3>(map, scratch, width); break;
    default: KeepMask<4>(map, scratch, width); break;
  }
  const size_t n = size_t(width) * bpp;
  const auto a = uint16_t(admix), b = uint16_t(100 - admix);
  for (size_t i = 0; i < n; ++i) {
    const auto blended = uint8_t(DivideBy100(uint16_t(src[i] * a + dst[i] * b + 50)));
    // The select replaces a branch: a nonzero keep byte leaves dst unchanged.
    dst[i] = scratch[i] ? dst[i] : blended;
  }
}

MOTIONFX_VECTOR_CLONES MotionCount CountMotionRow(const uint8_t* __restrict map, uint32_t* __restrict counters,
                                                  int width) {
  uint32_t largest = 0, moving = 0;
  for (int x = 0; x < width; ++x) {
    // The counter is the number of consecutive calls in which the pixel was set. Three set rows in
    // a row give 3, and a clear one resets it to 0.
    const uint32_t c = map[x] ? counters[x] + 1 : 0;
    counters[x] = c;
    largest = std::max(largest, c);
    moving += map[x] ? 1 : 0;
  }
  return {largest, moving};
}

MOTIONFX_VECTOR_CLONES void TripleSums(const uint8_t* __restrict bytes, uint16_t* __restrict sums, size_t n) {
  // The condition i + 2 < n avoids the unsigned underflow of n - 2, so n below 3 writes nothing.
  for (size_t i = 0; i + 2 < n; ++i) sums[i] = uint16_t(bytes[i] + bytes[i + 1] + bytes[i + 2]);
}

namespace {

// One body for one or all range bounds (two ranges, the usual setting, need
// one), so that the loop sees a constant count.
template <int kBounds>
inline void RangeBasesOf(const uint16_t* __restrict sums, const uint16_t* __restrict reference_sums,
                         const uint16_t* __restrict bounds, uint16_t range_size, uint16_t* __restrict bases, size_t n) {
  uint16_t b[kBounds];
  for (int k = 0; k < kBounds; ++k) b[k] = bounds[k];
  for (size_t i = 0; i < n; ++i) {
    const uint16_t s = sums[i];
    // Luminance 4..251 is a channel sum of 12..755.
    const bool measured = (uint16_t(s - 12) <= 743) & (uint16_t(reference_sums[i] - 12) <= 743);
    uint16_t base = range_size;                                            // range 1 ...
    // A bound of 0xFFFF is never reached, since a sum is at most 765. With bounds {300, ...}, s =
    // 400 gives 2 * range_size and s = 100 gives range_size.
    for (int k = 0; k < kBounds; ++k) base += s >= b[k] ? range_size : 0;  // ... plus one a bound reached
    bases[i] = measured ? base : 0;
  }
}

}  // namespace

MOTIONFX_VECTOR_CLONES void RangeBases(const uint16_t* sums, const uint16_t* reference_sums, const uint16_t* bounds,
                                       uint16_t range_size, uint16_t* bases, size_t n) {
  // Bounds are ascending, so an unused second bound means only the first can matter.
  if (bounds[1] == 0xFFFF) RangeBasesOf<1>(sums, reference_sums, bounds, range_size, bases, n);
  else RangeBasesOf<kRangeBounds>(sums, reference_sums, bounds, range_size, bases, n);
}

MOTIONFX_VECTOR_CLONES void ChannelBins(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                        const uint16_t* __restrict offsets, int limit, uint16_t* __restrict bins,
                                        size_t n) {
  const auto l = int16_t(limit);
  for (size_t i = 0; i < n; ++i) {
    // The difference lies in -255..255 and fits int16. With a = 10, b = 13 and limit 20, d = -3
    // and the bin is offsets[i] + 253.
    const auto d = int16_t(a[i] - b[i]);
    bins[i] = uint16_t(offsets[i] + (d >= -l && d <= l ? d + 256 : 512));
  }
}

MOTIONFX_VECTOR_CLONES void PixelSums(const uint8_t* __restrict row, int bpp, uint16_t* __restrict sums, int width) {
  if (bpp == 4) {
    // Any bpp other than 4 is read as three bytes a pixel.
    for (int x = 0; x < width; ++x) sums[x] = uint16_t(row[4 * x] + row[4 * x + 1] + row[4 * x + 2]);
  } else {
    for (int x = 0; x < width; ++x) sums[x] = uint16_t(row[3 * x] + row[3 * x + 1] + row[3 * x + 2]);
  }
}

MOTIONFX_VECTOR_CLONES void SubtractClamped(uint8_t* __restrict bytes, const int16_t* __restrict shifts, size_t n) {
  for (size_t i = 0; i < n; ++i)
    bytes[i] = uint8_t(std::clamp(int16_t(bytes[i] - shifts[i]), int16_t(0), int16_t(255)));
}

}  // namespace motionfx
