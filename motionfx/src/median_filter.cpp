// Interior pixels go through a branch-free selection network that the
// compiler turns into byte min/max vector instructions; the border goes
// through a small table of neighbour sets.
#include "median_filter.h"

#include "pixel_kernels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace motionfx {
namespace {

// The mean of the 3rd and 4th smallest of the six neighbours, rounded down.
// The three above are sorted (a <= b <= c), the two below paired (d1 <= d2);
// the 2nd to 4th smallest of those five follow from the merge rule "k-th
// smallest = min over i + j = k of max(A_i, B_j)", and the left neighbour e
// then shifts the middle two: 3rd = clamp(e, s2, s3), 4th = clamp(e, s3, s4).
inline uint8_t Median6(uint8_t up_left, uint8_t up, uint8_t up_right, uint8_t e, uint8_t down_left, uint8_t down) {
  using std::max, std::min;
  const uint8_t lo = min(up_left, up), hi = max(up_left, up);
  const uint8_t a = min(lo, up_right), t = max(lo, up_right);
  const uint8_t b = min(t, hi), c = max(t, hi);
  const uint8_t d1 = min(down_left, down), d2 = max(down_left, down);
  const uint8_t s2 = min(min(b, d2), max(a, d1));
  const uint8_t s3 = min(c, min(max(b, d1), max(a, d2)));
  const uint8_t s4 = min(max(c, d1), max(b, d2));
  const uint8_t third = max(s2, min(e, s3)), fourth = max(s3, min(e, s4));
  return uint8_t((third & fourth) + ((third ^ fourth) >> 1));
}

// The middle of five values: the median of e and the two middle candidates
// of the pairs (a, b) and (c, d).
inline uint8_t Median5(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e) {
  const uint8_t lo = std::max(std::min(a, b), std::min(c, d));
  const uint8_t hi = std::min(std::max(a, b), std::max(c, d));
  return std::max(std::min(lo, hi), std::min(std::max(lo, hi), e));
}

MOTIONFX_VECTOR_CLONES void Median5Row(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                       const uint8_t* __restrict c, const uint8_t* __restrict d,
                                       const uint8_t* __restrict e, uint8_t* __restrict out, int count) {
  for (int i = 0; i < count; ++i) out[i] = Median5(a[i], b[i], c[i], d[i], e[i]);
}

// Interior bytes of one row: `count` bytes starting at `cur`, neighbours `step`
// bytes apart horizontally and `stride` bytes apart vertically.
MOTIONFX_VECTOR_CLONES void InteriorRow(const uint8_t* __restrict cur, uint8_t* __restrict out, int count, int step,
                                        int stride) {
  const uint8_t* up = cur - stride;
  const uint8_t* down = cur + stride;
  for (int i = 0; i < count; ++i) {
    out[i] = Median6(up[i - step], up[i], up[i + step], cur[i - step], down[i - step], down[i]);
  }
}

enum Neighbour : uint8_t { kSelf, kLeft, kRight, kUp, kDown, kUpLeft, kUpRight, kDownLeft, kDownRight, kEnd };

// Neighbour sets of border pixels, by [row class][column class]: first,
// inner, last. Index [1][1] is the interior and is not used.
using NeighbourSet = Neighbour[6];
constexpr NeighbourSet kGreyBorder[3][3] = {
    {{kSelf, kDown, kDownRight, kEnd},
     {kLeft, kRight, kDownLeft, kDown, kDownRight, kEnd},
     {kSelf, kDown, kDownLeft, kEnd}},
    {{kUp, kSelf, kDown, kUpRight, kDownRight, kEnd}, {kEnd}, {kUpLeft, kUp, kLeft, kDownLeft, kDown, kEnd}},
    {{kSelf, kUp, kUpRight, kEnd}, {kUpLeft, kUp, kUpRight, kLeft, kRight, kEnd}, {kLeft, kUpLeft, kUp, kEnd}},
};
constexpr NeighbourSet kColourBorder[3][3] = {
    {{kRight, kDown, kDownRight, kEnd},
     {kLeft, kRight, kDownLeft, kDown, kDownRight, kEnd},
     {kSelf, kDown, kDownLeft, kEnd}},
    {{kUp, kRight, kDown, kUpRight, kDownRight, kEnd}, {kEnd}, {kUpLeft, kUp, kLeft, kDownLeft, kDown, kEnd}},
    {{kRight, kUp, kUpRight, kEnd}, {kUpLeft, kUp, kUpRight, kLeft, kRight, kEnd}, {kLeft, kUpLeft, kUp, kEnd}},
};

int Class(int i, int n) { return i == 0 ? 0 : i == n - 1 ? 2 : 1; }

// The median of the listed neighbours that lie inside the image. Only tiny
// images (a side of 1) leave an even number or none: an even count takes the
// mean of the two middle values, as the interior does, and none keeps the
// pixel.
uint8_t BorderMedian(const uint8_t* src, const Neighbour* set, int x, int y, int width, int height, int step,
                     int stride) {
  uint8_t values[5];
  int n = 0;
  for (; *set != kEnd; ++set) {
    int dx = 0, dy = 0;
    switch (*set) {
      case kSelf: break;
      case kLeft: dx = -1; break;
      case kRight: dx = 1; break;
      case kUp: dy = -1; break;
      case kDown: dy = 1; break;
      case kUpLeft:
        dx = -1;
        dy = -1;
        break;
      case kUpRight:
        dx = 1;
        dy = -1;
        break;
      case kDownLeft:
        dx = -1;
        dy = 1;
        break;
      case kDownRight:
        dx = 1;
        dy = 1;
        break;
      case kEnd: break;
    }
    const int nx = x + dx, ny = y + dy;
    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
    values[n++] = src[ny * stride + nx * step];
  }
  if (n == 0) return src[y * stride + x * step];
  for (int i = 1; i < n; ++i)  // insertion sort: at most five values
    for (int j = i; j > 0 && values[j - 1] > values[j]; --j) std::swap(values[j - 1], values[j]);
  if (n & 1) return values[n / 2];
  return uint8_t((values[n / 2 - 1] + values[n / 2]) >> 1);
}

void Border(const uint8_t* src, uint8_t* dst, int width, int height, int stride, int step, int channels,
            const NeighbourSet (&table)[3][3]) {
  auto one = [&](int x, int y) {
    const Neighbour* set = table[Class(y, height)][Class(x, width)];
    for (int c = 0; c < channels; ++c) {
      const int at = y * stride + x * step + c;
      dst[at] = c < 3 ? BorderMedian(src + c, set, x, y, width, height, step, stride) : src[at];
    }
  };
  if (width < 3 || height < 3) {  // tiny pictures: every pixel is a border case
    for (int x = 0; x < width; ++x) {
      one(x, 0);
      if (height > 1) one(x, height - 1);
    }
    for (int y = 1; y < height - 1; ++y) {
      one(0, y);
      if (width > 1) one(width - 1, y);
    }
    return;
  }
  one(0, 0), one(width - 1, 0), one(0, height - 1), one(width - 1, height - 1);

  // First and last rows between the corners: five neighbours each, the same
  // for grey and colour, in bulk; fourth bytes are put back afterwards.
  const int count = (width - 2) * step;
  const uint8_t* top = src + step;
  const uint8_t* bottom = src + size_t(height - 1) * stride + step;
  Median5Row(top - step, top + step, top + stride - step, top + stride, top + stride + step, dst + step, count);
  Median5Row(bottom - stride - step, bottom - stride, bottom - stride + step, bottom - step, bottom + step,
             dst + (bottom - src), count);
  if (channels == 4) {
    for (int x = 1; x < width - 1; ++x) {
      dst[x * step + 3] = src[x * step + 3];
      dst[(bottom - src) + (x - 1) * step + 3] = bottom[(x - 1) * step + 3];
    }
  }

  // First and last columns between the corners. The first column's set
  // differs between grey (self) and colour (right).
  const bool grey = channels == 1;
  for (int y = 1; y < height - 1; ++y) {
    const uint8_t* first = src + size_t(y) * stride;
    const uint8_t* last = first + size_t(width - 1) * step;
    uint8_t* firstOut = dst + size_t(y) * stride;
    uint8_t* lastOut = firstOut + size_t(width - 1) * step;
    for (int c = 0; c < std::min(channels, 3); ++c) {
      const uint8_t* p = first + c;
      firstOut[c] = Median5(p[-stride], grey ? p[0] : p[step], p[stride], p[step - stride], p[step + stride]);
      const uint8_t* q = last + c;
      lastOut[c] = Median5(q[-step - stride], q[-stride], q[-step], q[stride - step], q[stride]);
    }
    if (channels == 4) firstOut[3] = first[3], lastOut[3] = last[3];
  }
}

}  // namespace

void GreyMedian(const uint8_t* src, uint8_t* dst, int width, int height) {
  if (!src || !dst || width < 1 || height < 1) return;
  if (width > 2) {
    for (int y = 1; y < height - 1; ++y) {
      const size_t at = size_t(y) * width + 1;
      InteriorRow(src + at, dst + at, width - 2, 1, width);
    }
  }
  Border(src, dst, width, height, width, 1, 1, kGreyBorder);
}

void ColourMedian(const uint8_t* src, uint8_t* dst, int width, int height, int row_bytes, int bpp) {
  if (!src || !dst || width < 1 || height < 1 || (bpp != 3 && bpp != 4)) return;
  if (width > 2) {
    const int count = (width - 2) * bpp;
    for (int y = 1; y < height - 1; ++y) {
      const size_t at = size_t(y) * row_bytes + bpp;
      InteriorRow(src + at, dst + at, count, bpp, row_bytes);
    }
  }
  // The fourth byte of a pixel means nothing to the detector: the interior
  // pass filters it like a channel (cheaper than skipping it), the border
  // copies it, and bytes past the last pixel of a row are copied.
  Border(src, dst, width, height, row_bytes, bpp, bpp, kColourBorder);
  const int used = width * bpp;
  if (row_bytes > used) {
    for (int y = 0; y < height; ++y) {
      const size_t at = size_t(y) * row_bytes + size_t(used);
      std::memcpy(dst + at, src + at, size_t(row_bytes - used));
    }
  }
}

}  // namespace motionfx
