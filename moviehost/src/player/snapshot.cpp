/*
 * Loads a movie into a Flash instance, makes a number of snapshots and returns its bitmap in
 * malloc'd memory, which the caller releases with FreeSnapshot. Both MakeSnapshot forms stop the
 * instance on every path. One reports the movie's size and the other first sets it.
 */
#include <cstdlib>
#include <cstring>

#include "moviehost/flash.h"

namespace SWF {
namespace {

unsigned char* Take(Flash& flash, unsigned long count, unsigned long snapshotTimeout) {
  for (unsigned long i = 0; i < count; ++i) flash.MakeSnapshot(snapshotTimeout);
  const unsigned size = flash.GetBitmapSize();
  // A size of 0 or all ones means there is no bitmap. A failed copy frees the buffer, so null is
  // the only failure result.
  if (size == 0 || size == 0xFFFFFFFF) return nullptr;
  auto* bitmap = static_cast<unsigned char*>(std::malloc(size));
  if (bitmap && !flash.GetBitmap(bitmap)) {
    std::free(bitmap);
    bitmap = nullptr;
  }
  return bitmap;
}

}  // namespace

unsigned char* MakeSnapshot(const wchar_t* path, unsigned long count, unsigned* width, unsigned* height,
                            unsigned long loadTimeout, unsigned long snapshotTimeout) {
  Flash flash;
  if (!flash.Load(path, loadTimeout)) {
    flash.Stop(DEFAULT_TIMEOUT);
    return nullptr;
  }
  unsigned char* bitmap = Take(flash, count, snapshotTimeout);
  // The sizes are written only when a bitmap came back.
  if (bitmap) {
    if (width) *width = flash.GetWidth();
    if (height) *height = flash.GetHeight();
  }
  flash.Stop(DEFAULT_TIMEOUT);
  return bitmap;
}

unsigned char* MakeSnapshot(const wchar_t* path, unsigned long count, unsigned width, unsigned height,
                            unsigned long loadTimeout, unsigned long snapshotTimeout) {
  Flash flash;
  if (!flash.Load(path, loadTimeout)) {
    flash.Stop(DEFAULT_TIMEOUT);
    return nullptr;
  }
  flash.SetMovieSize(width, height, 100);
  unsigned char* bitmap = Take(flash, count, snapshotTimeout);
  flash.Stop(DEFAULT_TIMEOUT);
  return bitmap;
}

void FreeSnapshot(unsigned char* bitmap) { std::free(bitmap); }

}  // namespace SWF
