/*
 * Fills a rectangle of width x height pixels, outlined in twips at 20 per pixel, with the bitmap;
 * the fill matrix's scale of 20 maps each bitmap pixel onto one pixel.
 */
#include "engine/bitmap_shape.h"

namespace SWF::engine {

void DrawBitmapRect(Drawing& d, uint16_t bitmapId, int width, int height, bool smooth) {
  format::FillStyle fill;
  fill.kind = format::FillStyle::Kind::Bitmap;
  fill.bitmapId = bitmapId;
  fill.matrix = {20, 0, 0, 20, 0, 0};
  fill.smooth = smooth;
  d.BeginFill(fill);
  d.MoveTo({0, 0});
  d.LineTo({width * 20, 0});
  d.LineTo({width * 20, height * 20});
  d.LineTo({0, height * 20});
  d.LineTo({0, 0});
  d.EndFill();
}

}  // namespace SWF::engine
