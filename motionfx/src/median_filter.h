// The detector's median filters. Each pixel (each colour channel on its own)
// becomes the mean of the 3rd and 4th smallest of six neighbours: up-left, up,
// up-right, left, below-left and below. Border pixels take the median of a
// fixed set of in-image values instead. src and dst must not overlap.
#pragma once

#include <cstdint>

namespace motionfx {

// One byte per pixel, width x height.
void GreyMedian(const uint8_t* src, uint8_t* dst, int width, int height);

// Frames of 3 or 4 bytes per pixel whose rows lie row_bytes apart; the first
// three bytes of a pixel are the channels. Other pixel sizes: nothing is written.
void ColourMedian(const uint8_t* src, uint8_t* dst, int width, int height, int row_bytes, int bpp);

}  // namespace motionfx
