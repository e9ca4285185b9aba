#include "engine/bitmap_ops.h"

#include <algorithm>
#include <vector>

namespace SWF::engine {
namespace {

// Every channel of a premultiplied pixel times a / 255.
uint32_t Scale(uint32_t p, uint32_t a) {
  auto ch = [a](uint32_t c) { return (c * a + 127) / 255; };
  return ch(p >> 24) << 24 | ch(p >> 16 & 0xFF) << 16 | ch(p >> 8 & 0xFF) << 8 | ch(p & 0xFF);
}

// `s` over `d`, both premultiplied.
uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t rest = 255 - (s >> 24);
  auto ch = [&](int shift) { return std::min(255u, (s >> shift & 0xFF) + ((d >> shift & 0xFF) * rest + 127) / 255); };
  return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

}  // namespace

void CopyPixels(const Bitmap& from, int x0, int y0, int x1, int y1, Bitmap& to, int dx, int dy,
                const CopyOptions& options) {
  // Rows go through a buffer: source and destination may be one bitmap.
  std::vector<uint32_t> row(size_t(std::max(0, x1 - x0)));
  for (int y = y0; y < y1; ++y) {
    const int ty = dy + (y - y0);
    if (ty < 0 || ty >= to.height) continue;
    std::copy(&from.pixels[size_t(y) * from.width + x0], &from.pixels[size_t(y) * from.width + x1], row.begin());
    const int ay = options.alphaY + (y - y0);
    for (int x = x0; x < x1; ++x) {
      const int tx = dx + (x - x0);
      if (tx < 0 || tx >= to.width) continue;
      uint32_t s = row[size_t(x - x0)];
      if (const Bitmap* alpha = options.alpha) {
        const int ax = options.alphaX + (x - x0);
        const bool inside = ax >= 0 && ax < alpha->width && ay >= 0 && ay < alpha->height;
        s = Scale(s, inside ? alpha->pixels[size_t(ay) * alpha->width + ax] >> 24 : 0);
      }
      uint32_t& d = to.pixels[size_t(ty) * to.width + tx];
      // An opaque destination has no alpha to replace: the source always
      // lies over it.
      if (options.merge || !options.transparent) s = Over(s, d);
      d = options.transparent ? s : s | 0xFF000000u;
    }
  }
}

}  // namespace SWF::engine
