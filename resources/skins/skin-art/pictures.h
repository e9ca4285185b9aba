// The pictures and the movie of the shipped skins, drawn from code so every
// build makes the same art and none of it comes from elsewhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skinart {

constexpr int kWidth = 640, kHeight = 480;

// Straight-alpha BGRA pixels, kWidth x kHeight.
using Picture = std::vector<uint8_t>;

// A summer meadow under a pale sky, soft sunlit spots of light over it.
Picture Meadow();
// An evening sky over two rows of hills, the sun low between them.
Picture Sunset();
// Snowy hills with a few fir trees under a clear night sky.
Picture WinterNight();
// A frosted frame with icicles, snowflakes drifting down over the picture.
std::vector<uint8_t> SnowFrameMovie();

}  // namespace skinart
