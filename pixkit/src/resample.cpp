#include "pixkit/resample.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "contributions.h"

namespace APP_GUI {
namespace {

using detail::Contribution;
using detail::Contributions;

// A weighted sum back to a byte: weights add up to at most 65535, so the
// shift by 16 turns a full 255 into 254.
inline uint8_t ToByte(uint32_t sum) { return uint8_t(std::min<uint32_t>(sum >> 16, 255)); }

// One row of C-byte pixels through the horizontal contributions.
template <int C>
void FilterRow(const uint8_t* src, uint8_t* dst, const Contributions& con) {
  for (const Contribution& c : con.targets) {
    const uint32_t* w = con.WeightsOf(c);
    const uint8_t* p = src + size_t(c.first) * C;
    uint32_t sum[C] = {};
    for (int t = 0; t < c.count; ++t, p += C)
      for (int ch = 0; ch < C; ++ch) sum[ch] += w[t] * p[ch];
    for (int ch = 0; ch < C; ++ch) dst[ch] = ToByte(sum[ch]);
    dst += C;
  }
}

void FilterRow(unsigned channels, const uint8_t* src, uint8_t* dst, const Contributions& con) {
  switch (channels) {
    case 1: return FilterRow<1>(src, dst, con);
    case 2: return FilterRow<2>(src, dst, con);
    case 3: return FilterRow<3>(src, dst, con);
    default: return FilterRow<4>(src, dst, con);
  }
}

// Columns are filtered in bands of this many bytes: each target row of a band
// sums whole runs of source rows, which stay in cache and vectorise, and the
// band's slice of the image stays in cache between target rows.
constexpr size_t kBandBytes = 1024;

bool FilterColumns(const uint8_t* src, size_t row_bytes, uint8_t* dst, const Contributions& con,
                   const ResampleProgress& progress) {
  uint32_t acc[kBandBytes];
  for (size_t x0 = 0; x0 < row_bytes; x0 += kBandBytes) {
    if (progress && !progress(unsigned(50 + 50 * x0 / row_bytes))) return false;
    const size_t band = std::min(kBandBytes, row_bytes - x0);
    uint8_t* out = dst + x0;
    for (const Contribution& c : con.targets) {
      std::fill_n(acc, band, 0u);
      const uint32_t* w = con.WeightsOf(c);
      const uint8_t* row = src + size_t(c.first) * row_bytes + x0;
      for (int t = 0; t < c.count; ++t, row += row_bytes) {
        const uint32_t weight = w[t];
        for (size_t b = 0; b < band; ++b) acc[b] += weight * row[b];
      }
      for (size_t b = 0; b < band; ++b) out[b] = ToByte(acc[b]);
      out += row_bytes;
    }
  }
  return true;
}

}  // namespace

bool Resample(const uint8_t* source, int source_width, int source_height, uint8_t* target, int target_width,
              int target_height, unsigned channels, const Filter& filter, const ResampleProgress& progress) {
  if (!source || !target || source_width < 1 || source_height < 1 || target_width < 1 || target_height < 1 ||
      channels < 1 || channels > 4)
    return false;
  try {
    const size_t sourceRow = size_t(source_width) * channels;
    const size_t targetRow = size_t(target_width) * channels;
    const bool rows = source_width != target_width;
    const bool columns = source_height != target_height;

    // Rows first, into the target itself when the height stays; an unchanged
    // width skips the pass and the columns read the source directly.
    const uint8_t* between = source;
    std::vector<uint8_t> intermediate;
    if (rows) {
      uint8_t* out = target;
      if (columns) {
        intermediate.resize(targetRow * size_t(source_height));
        out = intermediate.data();
      }
      const Contributions con = detail::BuildContributions(source_width, target_width, filter);
      for (int y = 0; y < source_height; ++y) {
        if (progress && !progress(unsigned(50 * size_t(y) / size_t(source_height)))) return false;
        FilterRow(channels, source + size_t(y) * sourceRow, out + size_t(y) * targetRow, con);
      }
      between = out;
    }
    if (columns) {
      const Contributions con = detail::BuildContributions(source_height, target_height, filter);
      if (!FilterColumns(between, targetRow, target, con, progress)) return false;
    } else if (!rows) {
      std::memcpy(target, source, sourceRow * size_t(source_height));
    }
    return !progress || progress(100);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace APP_GUI
