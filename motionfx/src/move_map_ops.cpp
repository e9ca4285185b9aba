#include "move_map_ops.h"

#include <algorithm>
#include <cstring>

#include "pixel_kernels.h"

namespace motionfx {
namespace {

// out[x] = in[x - 1] | in[x] | in[x + 1], zero outside the row.
MOTIONFX_VECTOR_CLONES void RowOr3(const uint8_t* __restrict in, uint8_t* __restrict out, int width) {
  if (width == 1) {
    out[0] = in[0];
    return;
  }
  out[0] = in[0] | in[1];
  for (int x = 1; x < width - 1; ++x) out[x] = in[x - 1] | in[x] | in[x + 1];
  out[width - 1] = in[width - 2] | in[width - 1];
}

// k[x] = m[x] where any of its 8 neighbours is set (up and down are the
// 3-wide ORs of the rows above and below, or zero rows at the border).
MOTIONFX_VECTOR_CLONES void KeepRow(const uint8_t* __restrict m, const uint8_t* __restrict up,
                                    const uint8_t* __restrict down, uint8_t* __restrict k, int width) {
  if (width == 1) {
    k[0] = m[0] & (up[0] | down[0]);
    return;
  }
  k[0] = m[0] & (m[1] | up[0] | down[0]);
  for (int x = 1; x < width - 1; ++x) k[x] = m[x] & (m[x - 1] | m[x + 1] | up[x] | down[x]);
  k[width - 1] = m[width - 1] & (m[width - 2] | up[width - 1] | down[width - 1]);
}

MOTIONFX_VECTOR_CLONES void OrRows(const uint8_t* __restrict a, const uint8_t* __restrict b,
                                   const uint8_t* __restrict c, uint8_t* __restrict out, int width) {
  for (int x = 0; x < width; ++x) out[x] = a[x] | b[x] | c[x];
}

}  // namespace

// A set pixel survives exactly when it has a set neighbour (call those K);
// growing sets every neighbour of a K pixel and a K pixel itself stays set,
// so the result is the 3 x 3 dilation of K.
void DespeckleAndGrow(uint8_t* map, int width, int height, uint8_t* scratch) {
  const size_t w = size_t(width);
  uint8_t* rowOr = scratch;                  // horizontal 3-wide OR of the map, then of K
  uint8_t* kept = scratch + w * height;      // K
  uint8_t* zero = scratch + 2 * w * height;  // a row of zeros beyond the border
  std::memset(zero, 0, w);
  auto row = [w](uint8_t* base, int y) { return base + size_t(y) * w; };
  for (int y = 0; y < height; ++y) RowOr3(row(map, y), row(rowOr, y), width);
  for (int y = 0; y < height; ++y) {
    KeepRow(row(map, y), y > 0 ? row(rowOr, y - 1) : zero, y + 1 < height ? row(rowOr, y + 1) : zero, row(kept, y),
            width);
  }
  for (int y = 0; y < height; ++y) RowOr3(row(kept, y), row(rowOr, y), width);
  for (int y = 0; y < height; ++y) {
    OrRows(y > 0 ? row(rowOr, y - 1) : zero, row(rowOr, y), y + 1 < height ? row(rowOr, y + 1) : zero, row(map, y),
           width);
  }
}

namespace {

// The run/gap state of one row.
struct GapState {
  int runLength = 0;
  int runStart = -1;
  int gapStart = -1;
};

// Columns set in this row and in the row above continue their run.
MOTIONFX_VECTOR_CLONES void ContinueRuns(const uint8_t* __restrict row, const uint8_t* __restrict above,
                                         int* __restrict run_length, int n) {
  for (int x = 0; x < n; ++x) run_length[x] += (row[x] & above[x]) ? 1 : 0;
}

MOTIONFX_VECTOR_CLONES void XorRow(const uint8_t* __restrict a, const uint8_t* __restrict b, uint8_t* __restrict out,
                                   int n) {
  for (int x = 0; x < n; ++x) out[x] = a[x] ^ b[x];
}

}  // namespace

// The rules are those of a pixel-by-pixel walk along every row and every
// column; only the first pixel of a run and the first clear pixel after it
// change anything but the run length, so both passes jump from one such
// pixel to the next.
void CloseGaps(uint8_t* map, int width, int height, int max_gap, int min_run, uint8_t* marks, int* column_state,
               uint8_t* row_scratch) {
  const size_t w = size_t(width);
  int markTop = height, markBottom = -1;  // rows holding any mark

  // Row pass: a bridged gap marks gap start + 1 .. x with 1.
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = map + y * w;
    uint8_t* mark = marks + y * w;
    GapState s;
    ForEachNonzeroRun(row, w, [&](size_t begin, size_t end) {
      const int x = int(begin);
      if (s.runLength == 0 && s.gapStart >= 0) {
        const int g = x - s.gapStart;
        if (g < max_gap) {
          std::fill(mark + s.gapStart + 1, mark + x + 1, uint8_t(1));
          markTop = std::min(markTop, y);
          markBottom = y;
          s.runLength = x - s.runStart;
          s.gapStart = -1;
        } else {
          s.runStart = x;
        }
      }
      if (s.runStart < 0) s.runStart = x;
      s.runLength += int(end - begin);
      if (end < w) {  // the clear pixel that ends the run
        if (s.runLength > min_run) s.gapStart = int(end) - 1;
        s.runLength = 0;
      }
    });
  }
  if (markBottom < 0) return;  // no row bridged: no pixel can be bridged both ways

  // Column pass, rows in storage order with one state per column. A column's
  // run length is nonzero exactly when the row above was set there: columns
  // set in both rows only count on, and the rest of the work lies where the
  // two rows differ. A bridged gap adds 1 to rows gap start + 1 .. y - 1.
  int* runLength = column_state;
  int* runStart = column_state + w;
  int* gapStart = column_state + 2 * w;
  std::fill(runLength, runLength + w, 0);
  std::fill(runStart, runStart + w, -1);
  std::fill(gapStart, gapStart + w, -1);
  int columnTop = height, columnBottom = -1;  // rows holding column marks
  auto start = [&](size_t x, int y) {
    if (gapStart[x] >= 0) {
      const int g = y - gapStart[x];
      if (g < max_gap) {
        for (int i = gapStart[x] + 1; i < y; ++i) ++marks[i * w + x];
        if (gapStart[x] + 1 < y) {
          columnTop = std::min(columnTop, gapStart[x] + 1);
          columnBottom = std::max(columnBottom, y - 1);
        }
        runLength[x] = y - runStart[x];
        gapStart[x] = -1;
      } else {
        runStart[x] = y;
      }
    }
    if (runStart[x] < 0) runStart[x] = y;
    ++runLength[x];
  };
  ForEachNonzeroRun(map, w, [&](size_t begin, size_t end) {
    for (size_t x = begin; x < end; ++x) start(x, 0);
  });
  for (int y = 1; y < height; ++y) {
    const uint8_t* row = map + y * w;
    const uint8_t* above = row - w;
    const size_t rowBegin = FindNonzero(row, 0, w), rowEnd = FindEndOfNonzero(row, w);
    const size_t aboveBegin = FindNonzero(above, 0, w), aboveEnd = FindEndOfNonzero(above, w);
    if (rowBegin < rowEnd) ContinueRuns(row + rowBegin, above + rowBegin, runLength + rowBegin, int(rowEnd - rowBegin));
    const size_t begin = std::min(rowBegin, aboveBegin), end = std::max(rowEnd, aboveEnd);
    if (begin >= end) continue;
    XorRow(row + begin, above + begin, row_scratch, int(end - begin));
    ForEachNonzeroRun(row_scratch, end - begin, [&](size_t b, size_t e) {
      for (size_t x = begin + b; x < begin + e; ++x) {
        if (row[x]) {
          start(x, y);  // its run length is 0: the row above is clear here
        } else {
          if (runLength[x] > min_run) gapStart[x] = y - 1;
          runLength[x] = 0;
        }
      }
    });
  }

  // Pixels marked by both passes are set; the marks are cleared for next time.
  for (int y = std::max(markTop, columnTop); y <= std::min(markBottom, columnBottom); ++y) {
    uint8_t* m = map + y * w;
    const uint8_t* mark = marks + y * w;
    for (size_t x = 0; x < w; ++x) m[x] = mark[x] == 2 ? 255 : m[x];
  }
  const int clearTop = std::min(markTop, columnTop), clearBottom = std::max(markBottom, columnBottom);
  std::memset(marks + clearTop * w, 0, size_t(clearBottom - clearTop + 1) * w);
}

namespace {

// Column spans: the first and last row in which each column holds the label.
MOTIONFX_VECTOR_CLONES void SpanRow(const uint8_t* __restrict row, uint8_t label, int y, int* __restrict first,
                                    int* __restrict last, int n) {
  for (int x = 0; x < n; ++x) {
    const bool hit = row[x] == label;
    first[x] = hit && first[x] < 0 ? y : first[x];
    last[x] = hit ? y : last[x];
  }
}

// Sets the pixels of row y that lie inside their column's span.
MOTIONFX_VECTOR_CLONES void FillRow(uint8_t* __restrict map, const int* __restrict first, const int* __restrict last,
                                    int y, int n) {
  for (int x = 0; x < n; ++x) map[x] = first[x] < last[x] && first[x] <= y && y <= last[x] ? 255 : map[x];
}

}  // namespace

void FillObject(uint8_t* map, const uint8_t* labels, uint8_t label, int width, Box box, int* column_span) {
  if (label == 0 || box.left > box.right || box.top > box.bottom) return;
  const size_t w = size_t(width);
  const int n = box.right - box.left + 1;
  int* first = column_span + box.left;
  int* last = column_span + w + box.left;
  std::fill(first, first + n, -1);
  std::fill(last, last + n, -1);
  for (int y = box.top; y <= box.bottom; ++y) SpanRow(labels + y * w + box.left, label, y, first, last, n);
  for (int y = box.top; y <= box.bottom; ++y) {
    const uint8_t* row = labels + y * w + box.left;
    int left = 0, right = n - 1;
    while (left < n && row[left] != label) ++left;
    while (right > left && row[right] != label) --right;
    if (left >= right) continue;  // also when the row has none
    FillRow(map + y * w + box.left + left, first + left, last + left, y, right - left + 1);
  }
}

}  // namespace motionfx
