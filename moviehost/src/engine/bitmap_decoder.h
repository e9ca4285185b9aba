// Turns bitmap tags into premultiplied pixels: JPEG with shared tables and
// alpha planes, PNG inside JPEG tags, and the lossless formats.
#pragma once

#include <optional>
#include <span>

#include "engine/characters.h"
#include "format/tags.h"

namespace SWF::engine {

// `tables` holds the movie's JPEGTables data (may be empty). Nothing when the
// picture does not decode or is larger than kMaxBitmapPixels.
std::optional<Bitmap> DecodeBitmap(const format::BitmapTag& tag, std::span<const uint8_t> tables);

}  // namespace SWF::engine
