// Free functions on bitmaps: loading, saving, format names, copies, clips,
// resolution, and scaling with a resampling filter. Paths are UTF-8. Loaders
// return null on failure, the others 0.
#pragma once

#include <memory>
#include <string>

#include "pixkit/argb_bitmap.h"
#include "pixkit/filter.h"

namespace APP_GUI {

// The process-wide start of the picture codecs: the first call starts them,
// later ones find them running; returns 1. ShutdownGdiPlus stops what
// LaunchGdiPlus started. The codecs need no start of their own; this keeps
// the application's start-up order.
int LaunchGdiPlus();
void ShutdownGdiPlus();
bool GdiPlusRunning();

namespace Bitmap {

// A PNG, JPEG or BMP picture decoded whole. Pictures of more pixels than the
// codecs' limit are refused from their header, before anything is allocated.
std::unique_ptr<ArgbBitmap> LoadFromFile(const std::string& path);
// The same from bytes in memory (copied while decoding; the bitmap does not
// keep them). `type` is not used. Null for no bytes.
std::unique_ptr<ArgbBitmap> Load(const unsigned char* data, unsigned long size, const char* type = nullptr);

// Writes the bitmap as "image/png", "image/jpeg" or "image/bmp" (the MIME
// type compared exactly), whole or not at all. 0 for an empty bitmap or
// another type, and then nothing is written.
int Save(const ArgbBitmap& bitmap, const std::string& path, const std::string& mime_type);
// The same for width x height 32-bit ARGB pixels, rows width x 4 bytes apart.
int Save(const unsigned char* pixels, const std::string& path, const std::string& mime_type, unsigned width,
         unsigned height);

// Clears size_bytes bytes of `out` and copies the format's name into it
// ("BMP", "EMF", "EXIF", "GIF", "ICON", "JPG", "PNG", "TIFF", "WMF",
// "MemoryBMP"), cut to fit with its terminator; returns `out`. A path that
// cannot be loaded leaves `out` as it was.
char* GetType(const std::string& path, char* out, unsigned size_bytes);
char* GetType(const ArgbBitmap& bitmap, char* out, unsigned size_bytes);

void GetSize(const ArgbBitmap& bitmap, long& width, long& height);

// A copy of the whole bitmap, its resolution and format included.
std::unique_ptr<ArgbBitmap> Clone(const ArgbBitmap& bitmap);
// The source's rectangle at (x, y) of that size; parts outside the source
// are transparent black. Null for an empty size.
std::unique_ptr<ArgbBitmap> Clip(const ArgbBitmap& source, int x, int y, int width, int height);

// Gives the bitmap the screen's resolution (the screen's logical pixels per
// inch, from the caller). 1 when done or already so; 0 for no bitmap or an
// empty one.
int AdjustToScreenDpi(double screen_dpi_x, double screen_dpi_y, ArgbBitmap* bitmap);

// Resamples `source` into `target`, which already has the wanted size, with
// each of the first `bytes_per_pixel` bytes (1 to 4; callers pass 4) of a
// pixel filtered as its own channel and rows width x bytes_per_pixel apart.
// Returns 1, or 0 when either bitmap is empty or the size is refused.
int Scale(const ArgbBitmap& source, ArgbBitmap& target, const Filter& filter, unsigned bytes_per_pixel);

}  // namespace Bitmap
}  // namespace APP_GUI
