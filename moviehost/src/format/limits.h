// Bounds that keep a hostile movie from exhausting memory or time. A movie
// past any of them fails to load.
#pragma once

#include <cstddef>
#include <cstdint>

namespace SWF::format {

inline constexpr size_t kMaxMovieBytes = 64u << 20;    // uncompressed body
inline constexpr int64_t kMaxBitmapPixels = 16 << 20;  // one bitmap
inline constexpr int64_t kMaxTotalBitmapPixels = 64 << 20;
inline constexpr size_t kMaxEdgesPerShape = 1 << 20;
inline constexpr size_t kMaxTotalEdges = 4 << 20;
inline constexpr int kMaxSpriteNesting = 32;   // definitions inside definitions
inline constexpr size_t kMaxFrames = 1 << 16;  // one timeline
// Every timeline together, as parsed: frames, display-list tags, scripts and
// labels. Decorative movies need a few megabytes; a tag list of millions of
// tiny tags would take gigabytes.
inline constexpr size_t kMaxTimelineBytes = 64u << 20;

}  // namespace SWF::format

#include <stdexcept>

namespace SWF::format {

// Thrown when a movie passes one of the bounds above; the load fails.
struct LimitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace SWF::format
