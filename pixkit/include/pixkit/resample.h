// The separable two-pass resampler behind Bitmap::Scale: rows first, then
// columns, each pass with integer weights from a Filter.
#pragma once

#include <cstdint>
#include <functional>

#include "pixkit/filter.h"

namespace APP_GUI {

// Told the work done in percent (0-50 while rows are filtered, 50-100 while
// columns are); returning false cancels the scaling.
using ResampleProgress = std::function<bool(unsigned percent)>;

// Scales `source` (source_width x source_height pixels of `channels` bytes,
// 1 to 4, rows packed top-down) into `target` of the target size. Every byte
// of a pixel is filtered as its own channel. Returns false for sizes or
// channel counts it cannot take, or when cancelled (the target then holds
// an unfinished picture).
bool Resample(const uint8_t* source, int source_width, int source_height, uint8_t* target, int target_width,
              int target_height, unsigned channels, const Filter& filter, const ResampleProgress& progress = {});

}  // namespace APP_GUI
