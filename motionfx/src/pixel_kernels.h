// The detector's per-row loops over frame bytes, written so the compiler
// vectorises them: no branches on pixel values inside, no allocation, rows
// passed as plain pointers and lengths.
#pragma once

#include <cstddef>
#include <cstdint>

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

// counters[x] = map[x] ? counters[x] + 1 : 0; returns the largest new value.
uint32_t CountMotionRow(const uint8_t* map, uint32_t* counters, int width);

// The number of nonzero bytes.
size_t CountNonzero(const uint8_t* bytes, size_t n);

// The index of the first nonzero byte at or after `from`, or n.
size_t FindNonzero(const uint8_t* bytes, size_t from, size_t n);

}  // namespace motionfx
