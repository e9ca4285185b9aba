// The detector's per-row loops over frame bytes, written so the compiler
// vectorises them: no branches on pixel values inside, no allocation, rows
// passed as plain pointers and lengths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Hot loops are built twice, for plain x86-64 and for AVX2, and the loader
// picks the one the processor runs. ThreadSanitizer's instrumented resolvers
// would run before its runtime is up, so that build keeps the plain loops.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define MOTIONFX_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define MOTIONFX_VECTOR_CLONES
#endif

namespace motionfx {

// dst = (src * admix + dst * (100 - admix) + 50) / 100 per byte, for admix 1..99.
void BlendRow(const uint8_t* src, uint8_t* dst, size_t n, int admix);

// map[x] = 255 where any of the first three bytes (fewer for smaller pixels)
// of pixel x differ between a and b by at least threshold, else 0.
// scratch: width * bpp bytes.
void ThresholdRow(const uint8_t* a, const uint8_t* b, uint8_t* map, int width, int bpp, uint8_t threshold,
                  uint8_t* scratch);

// Blends the first three bytes of every pixel of src into dst where map is 0.
// scratch: width * bpp bytes.
void BlendUnmovedRow(const uint8_t* src, uint8_t* dst, const uint8_t* map, int width, int bpp, int admix,
                     uint8_t* scratch);

// counters[x] = map[x] ? counters[x] + 1 : 0; gives the largest new value
// and the number of nonzero map bytes.
struct MotionCount {
  uint32_t largest = 0;
  uint32_t moving = 0;
};
MotionCount CountMotionRow(const uint8_t* map, uint32_t* counters, int width);

// sums[x] = the sum of the first three bytes of pixel x (3 or 4 bytes a pixel).
void PixelSums(const uint8_t* row, int bpp, uint16_t* sums, int width);

// The colour corrector's histograms are laid out as [range][channel][bin].
// Their indices come from vector passes over the bytes of a row, each byte
// taken as the start of a pixel (only the real starts are read):

// sums[i] = bytes[i] + bytes[i + 1] + bytes[i + 2] for i < n - 2.
void TripleSums(const uint8_t* bytes, uint16_t* sums, size_t n);

// bases[i] = the first index of the range of a pixel with channel sum sums[i]:
// range_size * (1 + the number of `bounds` reached; bounds are ascending
// channel sums, unused ones 0xFFFF); 0 (range 0, never read) when the pixel or
// its reference (reference_sums[i]) has a luminance (channel sum / 3) outside
// 4..251, too near clipping to tell a shift.
inline constexpr int kRangeBounds = 7;
void RangeBases(const uint16_t* sums, const uint16_t* reference_sums, const uint16_t* bounds, uint16_t range_size,
                uint16_t* bases, size_t n);

// bins[i] = offsets[i] + (a[i] - b[i] + 256) where that difference lies within
// +-limit, else offsets[i] + 512.
void ChannelBins(const uint8_t* a, const uint8_t* b, const uint16_t* offsets, int limit, uint16_t* bins, size_t n);

// bytes[i] = clamp(bytes[i] - shifts[i], 0, 255).
void SubtractClamped(uint8_t* bytes, const int16_t* shifts, size_t n);

// The index of the first nonzero byte at or after `from`, or n. Eight bytes at
// a time: move maps and label images are mostly zero.
inline size_t FindNonzero(const uint8_t* bytes, size_t from, size_t n) {
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    if (word) return i + size_t(__builtin_ctzll(word) >> 3);  // little-endian: lowest byte first
  }
  for (; i < n; ++i)
    if (bytes[i]) return i;
  return n;
}

// The index of the first zero byte at or after `from`, or n.
inline size_t FindZero(const uint8_t* bytes, size_t from, size_t n) {
  size_t i = from;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    // High bit of each byte that is zero (exact for the lowest such byte).
    const uint64_t zero = (word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull;
    if (zero) return i + size_t(__builtin_ctzll(zero) >> 3);
  }
  for (; i < n; ++i)
    if (!bytes[i]) return i;
  return n;
}

// One past the last nonzero byte in bytes[0, n), or 0 when there is none.
inline size_t FindEndOfNonzero(const uint8_t* bytes, size_t n) {
  size_t i = n;
  for (; i >= 8; i -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i - 8, 8);
    if (word) return i - size_t(__builtin_clzll(word) >> 3);  // highest byte last
  }
  for (; i > 0; --i)
    if (bytes[i - 1]) return i;
  return 0;
}

// Calls f(begin, end) for every run of nonzero bytes in bytes[0, n).
template <class F>
inline void ForEachNonzeroRun(const uint8_t* bytes, size_t n, F&& f) {
  for (size_t i = FindNonzero(bytes, 0, n); i < n; i = FindNonzero(bytes, i, n)) {
    const size_t end = FindZero(bytes, i, n);
    f(i, end);
    i = end;
  }
}

}  // namespace motionfx
