// What the window-shape classes need of a window, implemented by the desktop
// application over its toolkit, and where they find mask pictures.
#pragma once

#include <memory>

#include "pixkit/argb_bitmap.h"
#include "pixkit/geometry.h"
#include "pixkit/shape_region.h"

namespace APP_GUI::Window {

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  // The window's rectangle in the client coordinates of `coordinate_window`,
  // or on the screen when that is null.
  virtual Rect RectIn(const NativeWindow* coordinate_window) const = 0;
  // Position (in the parent's client coordinates, the screen's for a
  // top-level window) and size, without redrawing, keeping the old pixels or
  // changing the stacking order.
  virtual bool SetGeometry(long x, long y, long width, long height) = 0;
  // The same for the position alone.
  virtual bool Move(long x, long y) = 0;
  // Gives the window this shape, in its own coordinates; false when refused.
  virtual bool SetShape(const ShapeRegion& shape, bool redraw) = 0;
};

// Moves of several windows collected and made at once.
class DeferredPositions {
 public:
  virtual ~DeferredPositions() = default;
  // Adds a move of `window` to (x, y), size and stacking kept; false when
  // the batch cannot take it.
  virtual bool Defer(NativeWindow& window, long x, long y) = 0;
};

// Mask pictures by number: the application's "PNG" resources, and its bitmap
// resources for masks that have no PNG.
class MaskSource {
 public:
  virtual ~MaskSource() = default;
  virtual std::unique_ptr<ArgbBitmap> LoadPng(unsigned id) const = 0;
  virtual std::unique_ptr<ArgbBitmap> LoadBitmap(unsigned id) const = 0;
};

}  // namespace APP_GUI::Window
