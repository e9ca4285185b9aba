// Turns bitmap tags into premultiplied pixels: JPEG with shared tables and
// alpha planes, PNG inside JPEG tags, and the lossless formats.
#pragma once

#include <optional>
#include <span>

#include "engine/characters.h"
#include "engine/load_budget.h"
#include "format/tags.h"

namespace SWF::engine {

// `tables` holds the movie's JPEGTables data (may be empty). Nothing when the
// picture does not decode or claims more than kMaxBitmapPixels. The size the
// picture claims is charged to `budget` before decoding starts, so pictures
// that fail late still count (and a charge past the bound throws).
std::optional<Bitmap> DecodeBitmap(const format::BitmapTag& tag, std::span<const uint8_t> tables, LoadBudget& budget);

}  // namespace SWF::engine
