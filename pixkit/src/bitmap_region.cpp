#include <algorithm>
#include <new>
#include <vector>

#include "pixkit/bitmap_region.h"

namespace APP_GUI::Bitmap {
namespace {

// Runs are gathered in batches of this many rectangles, each made into a
// region and united with the shape so far: one union per batch instead of
// per run keeps the work near linear in the runs.
constexpr size_t kBatch = 2000;

template <typename Member>
std::unique_ptr<ShapeRegion> Runs(const ArgbBitmap& bitmap, Member member) {
  if (bitmap.IsEmpty()) return nullptr;
  try {
    auto shape = std::make_unique<ShapeRegion>();
    std::vector<Rect> batch;
    batch.reserve(kBatch);
    auto flush = [&] {
      *shape = shape->Union(ShapeRegion::FromRects(batch));
      batch.clear();
    };
    for (int y = 0; y < bitmap.Height(); ++y) {
      const uint8_t* p = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width();) {
        if (!member(p + size_t(x) * 4)) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < bitmap.Width() && member(p + size_t(x) * 4)) ++x;
        batch.push_back({start, y, x, y + 1});
        if (batch.size() == kBatch) flush();
      }
    }
    flush();
    return shape;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

std::unique_ptr<ShapeRegion> BitmapToRegion(const ArgbBitmap& bitmap, int transclusient) {
  if (transclusient) return Runs(bitmap, [](const uint8_t* px) { return px[3] != 0; });
  return Runs(bitmap, [](const uint8_t* px) { return px[3] == 255; });
}

std::unique_ptr<ShapeRegion> BitmapToRegion(const ArgbBitmap& bitmap, unsigned long key_colour,
                                            unsigned long tolerance) {
  // Per channel in pixel byte order (blue, green, red): the keyed-out range.
  uint8_t low[3], high[3];
  for (int c = 0; c < 3; ++c) {
    const unsigned shift = 8 * unsigned(2 - c);  // 0x00BBGGRR: blue is the top byte
    low[c] = uint8_t(key_colour >> shift);
    high[c] = uint8_t(std::min<unsigned long>(((key_colour >> shift) & 0xFF) + ((tolerance >> shift) & 0xFF), 255));
  }
  return Runs(bitmap, [&](const uint8_t* px) {
    for (int c = 0; c < 3; ++c)
      if (px[c] < low[c] || px[c] > high[c]) return true;
    return false;
  });
}

}  // namespace APP_GUI::Bitmap
