/*
 * Draws rectangle outlines and fills on a bitmap using the row and column painters.
 */
#include "pixkit/draw.h"

#include <algorithm>

#include "paint.h"

namespace APP_GUI::Draw {

using detail::PaintColumn;
using detail::PaintRow;

void Rect3D(ArgbBitmap& bitmap, int x, int y, int width, int height, Colour top_left, Colour bottom_right) {
  // Computed in long so that x + width cannot overflow int; for x = 0 and width 4, right is 3.
  const long right = long(x) + width - 1, bottom = long(y) + height - 1;
  // The top row and left column stop one pixel short, so the two far corners take the bottom-right
  // colour.
  PaintRow(bitmap, x, right - 1, y, top_left);
  PaintColumn(bitmap, x, y, bottom - 1, top_left);
  PaintColumn(bitmap, right, y, bottom, bottom_right);
  PaintRow(bitmap, x, right, bottom, bottom_right);
}

void Rect3D(ArgbBitmap& bitmap, const Rect* rect, Colour top_left, Colour bottom_right) {
  if (rect)
    Rect3D(bitmap, int(rect->left), int(rect->top), int(rect->Width()), int(rect->Height()), top_left, bottom_right);
}

void FillSolidRect(ArgbBitmap& bitmap, const Rect* rect, Colour colour) {
  if (!rect) return;
  // Only the rows are clamped to the bitmap here; the columns are passed to PaintRow as they are.
  for (long y = std::max(rect->top, 0L); y < std::min<long>(rect->bottom, bitmap.Height()); ++y)
    PaintRow(bitmap, rect->left, rect->right - 1, y, colour);
}

}  // namespace APP_GUI::Draw
