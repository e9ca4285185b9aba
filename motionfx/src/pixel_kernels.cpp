#include "pixel_kernels.h"

#include <algorithm>
#include <cstring>

namespace motionfx {

MOTIONFX_VECTOR_CLONES void BlendRow(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n, int admix) {
  const auto a = uint16_t(admix), b = uint16_t(100 - admix);
  for (size_t i = 0; i < n; ++i) dst[i] = uint8_t(uint16_t(src[i] * a + dst[i] * b + 50) / 100);
}

MOTIONFX_VECTOR_CLONES void ThresholdRow(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict map, int width,
                  int bpp, uint8_t threshold, uint8_t* __restrict scratch) {
  const size_t n = size_t(width) * bpp;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t d = a[i] > b[i] ? uint8_t(a[i] - b[i]) : uint8_t(b[i] - a[i]);
    scratch[i] = d >= threshold ? 0xFF : 0;
  }
  if (bpp == 4) {
    for (int x = 0; x < width; ++x) {
      uint32_t flags;
      std::memcpy(&flags, scratch + 4 * size_t(x), 4);
      map[x] = (flags & 0x00FFFFFFu) ? 255 : 0;  // the fourth byte is no channel
    }
  } else if (bpp == 3) {
    for (int x = 0; x < width; ++x) map[x] = scratch[3 * x] | scratch[3 * x + 1] | scratch[3 * x + 2];
  } else {
    for (int x = 0; x < width; ++x) map[x] = bpp == 2 ? scratch[2 * x] | scratch[2 * x + 1] : scratch[x];
  }
}

void BlendUnmovedRow(const uint8_t* __restrict src, uint8_t* __restrict dst, const uint8_t* __restrict map,
                     int width, int bpp, int admix, uint8_t* __restrict scratch) {
  // Blend the whole row, then put back the moving pixels and fourth bytes: far
  // fewer than the still ones, and the blend itself stays branch-free.
  const size_t n = size_t(width) * bpp;
  std::memcpy(scratch, dst, n);
  BlendRow(src, dst, n, admix);
  if (bpp == 4) {
    for (int x = 0; x < width; ++x) dst[4 * size_t(x) + 3] = scratch[4 * size_t(x) + 3];
  }
  const size_t channels = size_t(std::min(bpp, 3));
  ForEachNonzeroRun(map, size_t(width), [&](size_t begin, size_t end) {
    for (size_t x = begin; x < end; ++x) std::memcpy(dst + x * bpp, scratch + x * bpp, channels);
  });
}

MOTIONFX_VECTOR_CLONES uint32_t CountMotionRow(const uint8_t* __restrict map, uint32_t* __restrict counters, int width) {
  uint32_t largest = 0;
  for (int x = 0; x < width; ++x) {
    const uint32_t c = map[x] ? counters[x] + 1 : 0;
    counters[x] = c;
    largest = std::max(largest, c);
  }
  return largest;
}

MOTIONFX_VECTOR_CLONES void TripleSums(const uint8_t* __restrict bytes, uint16_t* __restrict sums, size_t n) {
  for (size_t i = 0; i + 2 < n; ++i) sums[i] = uint16_t(bytes[i] + bytes[i + 1] + bytes[i + 2]);
}

MOTIONFX_VECTOR_CLONES void DifferenceBins(const uint8_t* __restrict a, const uint8_t* __restrict b, uint16_t* __restrict bins, size_t n,
                    int limit, uint16_t outside) {
  const auto l = int16_t(limit);
  for (size_t i = 0; i < n; ++i) {
    const auto d = int16_t(a[i] - b[i]);
    bins[i] = d >= -l && d <= l ? uint16_t(d + 256) : outside;
  }
}

MOTIONFX_VECTOR_CLONES size_t CountNonzero(const uint8_t* bytes, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) count += bytes[i] != 0;
  return count;
}

}  // namespace motionfx
