// Style arrays and shape records, shared by shapes, morph shapes and glyphs.
#pragma once

#include <vector>

#include "format/reader.h"
#include "format/types.h"

namespace SWF::format {

// `version` is the DefineShape number (1..4): colours are RGBA from 3 on,
// LINESTYLE2 from 4 on, counts may be extended from 2 on.
std::vector<FillStyle> ReadFillStyles(Reader& r, int version);
std::vector<LineStyle> ReadLineStyles(Reader& r, int version);
Gradient ReadGradient(Reader& r, int version, bool focal);

// Reads NumFillBits, NumLineBits and the shape records into `layers`, whose
// last element holds the styles in force at the start. With `styles` false
// (glyphs, morph shapes) a NewStyles flag is an error.
void ReadShapeRecords(Reader& r, int version, bool styles, std::vector<ShapeLayer>& layers);

}  // namespace SWF::format
