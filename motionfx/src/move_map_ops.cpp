#include "move_map_ops.h"

#include <algorithm>
#include <cstring>

namespace motionfx {
namespace {

// out[x] = in[x - 1] | in[x] | in[x + 1], zero outside the row.
void RowOr3(const uint8_t* __restrict in, uint8_t* __restrict out, int width) {
  if (width == 1) {
    out[0] = in[0];
    return;
  }
  out[0] = in[0] | in[1];
  for (int x = 1; x < width - 1; ++x) out[x] = in[x - 1] | in[x] | in[x + 1];
  out[width - 1] = in[width - 2] | in[width - 1];
}

}  // namespace

// A set pixel survives exactly when it has a set neighbour (call those K);
// growing sets every neighbour of a K pixel and a K pixel itself stays set,
// so the result is the 3 x 3 dilation of K.
void DespeckleAndGrow(uint8_t* map, int width, int height, uint8_t* scratch) {
  const size_t w = size_t(width);
  uint8_t* rowOr = scratch;           // horizontal 3-wide OR of the map
  uint8_t* kept = scratch + w * height;  // K
  for (int y = 0; y < height; ++y) RowOr3(map + y * w, rowOr + y * w, width);
  for (int y = 0; y < height; ++y) {
    const uint8_t* __restrict m = map + y * w;
    const uint8_t* __restrict up = y > 0 ? rowOr + (y - 1) * w : nullptr;
    const uint8_t* __restrict down = y + 1 < height ? rowOr + (y + 1) * w : nullptr;
    uint8_t* __restrict k = kept + y * w;
    for (size_t x = 0; x < w; ++x) {
      uint8_t near = 0;
      if (x > 0) near |= m[x - 1];
      if (x + 1 < w) near |= m[x + 1];
      k[x] = near;
    }
    if (up)
      for (size_t x = 0; x < w; ++x) k[x] |= up[x];
    if (down)
      for (size_t x = 0; x < w; ++x) k[x] |= down[x];
    for (size_t x = 0; x < w; ++x) k[x] &= m[x];
  }
  for (int y = 0; y < height; ++y) RowOr3(kept + y * w, rowOr + y * w, width);
  for (int y = 0; y < height; ++y) {
    uint8_t* __restrict m = map + y * w;
    const uint8_t* __restrict mid = rowOr + y * w;
    const uint8_t* __restrict up = y > 0 ? mid - w : mid;
    const uint8_t* __restrict down = y + 1 < height ? mid + w : mid;
    for (size_t x = 0; x < w; ++x) m[x] = up[x] | mid[x] | down[x];
  }
}

namespace {

// The run/gap state of one line (a row, or a column in the column pass).
struct GapState {
  int runLength = 0;
  int runStart = -1;
  int gapStart = -1;
};

}  // namespace

void CloseGaps(uint8_t* map, int width, int height, int max_gap, int min_run, uint8_t* marks,
               int* column_state) {
  const size_t w = size_t(width);
  std::memset(marks, 0, w * height);

  // Row pass: a bridged gap marks gap start + 1 .. x with bit 1.
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = map + y * w;
    uint8_t* mark = marks + y * w;
    GapState s;
    for (int x = 0; x < width; ++x) {
      if (row[x]) {
        if (s.runLength == 0 && s.gapStart >= 0) {
          const int g = x - s.gapStart;
          if (g < max_gap) {
            for (int i = s.gapStart + 1; i <= x; ++i) mark[i] = 1;
            s.runLength = x - s.runStart;
            s.gapStart = -1;
          } else {
            s.runStart = x;
          }
        }
        if (s.runStart < 0) s.runStart = x;
        ++s.runLength;
      } else {
        if (s.runLength > min_run) s.gapStart = x - 1;
        s.runLength = 0;
      }
    }
  }

  // Column pass, walking rows in storage order with one state per column; a
  // bridged gap adds 1 to rows gap start + 1 .. y - 1.
  int* runLength = column_state;
  int* runStart = column_state + w;
  int* gapStart = column_state + 2 * w;
  std::fill(runLength, runLength + w, 0);
  std::fill(runStart, runStart + w, -1);
  std::fill(gapStart, gapStart + w, -1);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = map + y * w;
    for (int x = 0; x < width; ++x) {
      if (row[x]) {
        if (runLength[x] == 0 && gapStart[x] >= 0) {
          const int g = y - gapStart[x];
          if (g < max_gap) {
            for (int i = gapStart[x] + 1; i < y; ++i) ++marks[i * w + x];
            runLength[x] = y - runStart[x];
            gapStart[x] = -1;
          } else {
            runStart[x] = y;
          }
        }
        if (runStart[x] < 0) runStart[x] = y;
        ++runLength[x];
      } else {
        if (runLength[x] > min_run) gapStart[x] = y - 1;
        runLength[x] = 0;
      }
    }
  }

  const size_t n = w * height;
  for (size_t i = 0; i < n; ++i) map[i] = marks[i] == 2 ? 255 : map[i];
}

void FillObject(uint8_t* map, const uint8_t* labels, uint8_t label, int width, int height,
                int* column_span) {
  if (label == 0) return;
  const size_t w = size_t(width);
  int* first = column_span;
  int* last = column_span + w;
  std::fill(first, first + w, -1);
  std::fill(last, last + w, -1);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = labels + y * w;
    for (int x = 0; x < width; ++x) {
      if (row[x] != label) continue;
      if (first[x] < 0) first[x] = y;
      last[x] = y;
    }
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = labels + y * w;
    int left = -1, right = -1;
    for (int x = 0; x < width; ++x) {
      if (row[x] != label) continue;
      if (left < 0) left = x;
      right = x;
    }
    if (left >= right) continue;  // also when the row has none
    uint8_t* m = map + y * w;
    for (int x = left; x <= right; ++x) {
      if (first[x] < last[x] && first[x] <= y && y <= last[x]) m[x] = 255;
    }
  }
}

}  // namespace motionfx
