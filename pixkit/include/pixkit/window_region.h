// A window's position, size and shape, the shape taken from mask pictures;
// and the moves that keep windows attached to a side or corner of another
// window that changed size.
#pragma once

#include <memory>

#include "pixkit/region_change.h"

namespace APP_GUI::Window {

class Region {
 public:
  // `masks` (may be null: no mask loads) must outlive the region.
  explicit Region(const MaskSource* masks) : masks_(masks) {}

  long X() const { return x_; }
  long Y() const { return y_; }
  long Width() const { return width_; }
  long Height() const { return height_; }
  long CenterX() const { return x_ + width_ / 2; }
  long CenterY() const { return y_ + height_ / 2; }
  APP_GUI::Size Size() const { return {width_, height_}; }
  APP_GUI::Rect Rect() const { return {x_, y_, x_ + width_, y_ + height_}; }

  // Whether PNG masks loaded from now on keep partly transparent pixels.
  void EnableTransclusientRegion(int enable) { transclusient_ = enable; }

  // A rectangular window; with `centred`, (x, y) is its centre. Returns the
  // result of placing it.
  int Create(NativeWindow* window, long x, long y, long width, long height, int centred);
  // The window shaped by the mask, sized to the mask's shape; a mask that
  // cannot be loaded leaves the shape and size as they were.
  int CreateFromMask(NativeWindow* window, unsigned mask_id, long x, long y, int centred);
  // The shape of another mask, placed as `change` says (which it updates).
  int Replace(unsigned mask_id, RegionChange& change, int redraw);
  // 1 when the mask's picture, placed as `change` says, would keep the
  // window's left and top above 0.
  int CanReplace(unsigned mask_id, RegionChange& change);
  int Move(long x, long y);

  // Move this window by the shift of another window's side or corner (with
  // `follow`; against it without). 1 without moving when it did not move.
  int AdjustSide(Side side, const RegionChange& change, int follow);
  int AdjustCorner(Corner corner, const RegionChange& change, int follow);
  // The same, added to a batch; returns the batch, or null on failure or
  // for no batch.
  DeferredPositions* AdjustSide(DeferredPositions* batch, Side side, const RegionChange& change, int follow);
  DeferredPositions* AdjustCorner(DeferredPositions* batch, Corner corner, const RegionChange& change, int follow);

 private:
  // The mask's shape: the PNG resource (alpha), else the bitmap resource
  // (white keyed out); null when neither loads.
  std::unique_ptr<ShapeRegion> MaskShape(unsigned mask_id) const;
  int Shift(long dx, long dy, int follow);
  DeferredPositions* Shift(DeferredPositions* batch, long dx, long dy, int follow);

  const MaskSource* masks_;
  NativeWindow* window_ = nullptr;
  long x_ = 0, y_ = 0;
  long width_ = 0, height_ = 0;
  int transclusient_ = 1;
};

// The bitmap resource's shape with exactly white pixels cut out; null when
// it does not load.
std::unique_ptr<ShapeRegion> CreateGdiRegion(const MaskSource& masks, unsigned bitmap_id);

}  // namespace APP_GUI::Window
