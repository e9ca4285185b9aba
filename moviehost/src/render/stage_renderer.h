// Draws the display list with cairo: shapes from their prepared geometry,
// morph shapes at their ratio, static text from glyph outlines, sprites with
// their children; colour transforms, masks and blend modes.
#pragma once

#include <cairo.h>

#include <optional>

#include "engine/stage.h"
#include "render/draw_budget.h"

namespace SWF::render {

class BitmapCache;

// Draws everything on the stage into `cr` (identity transform: device
// pixels), with `toDevice` mapping stage twips to device pixels, until
// `budget` is spent; clips cached as bitmaps keep their pictures in `cache`
// (none: drawn every time).
void DrawStage(cairo_t* cr, const engine::Stage& stage, const format::Matrix& toDevice, DrawBudget& budget,
               BitmapCache* cache = nullptr);

// Draws `clip`'s content and children, without its own transform, colour
// transform or visibility, over the pixels of `target` (BitmapData.draw):
// `toPixels` maps the clip's twips to the bitmap's pixels; nothing is drawn
// outside `area` (pixels) when given.
void DrawClipInto(const engine::Stage& stage, const engine::Clip& clip, engine::Bitmap& target,
                  const format::Matrix& toPixels, const format::ColorTransform& cx,
                  const std::optional<format::Rect>& area, DrawBudget& budget);

}  // namespace SWF::render
