// Where the peak of a difference histogram lies: 512 bins, bin i counting the
// difference i - 256. Used by the colour corrector once per range and channel.
#pragma once

#include <cstdint>

namespace motionfx {

inline constexpr int kHistogramBins = 512;

// The centre of the best 17-bin window (narrower at the ends), as a
// difference in -255..255; 0 for an empty histogram. Tied windows in a row
// resolve to the middle of the first such run, so a histogram whose counts sit
// in one bin peaks at that bin.
int WindowPeak(const uint32_t* histogram);

// The sub-bin peak of the histogram: the vertex of a least-squares parabola
// through the bins of the dominant run (at least half the peak count, within
// +-pixel_difference), or the window peak when no fit applies.
double PeakShift(const uint32_t* histogram, int pixel_difference);

}  // namespace motionfx
