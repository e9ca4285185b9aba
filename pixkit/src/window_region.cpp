/*
 * Places a native window and can shape it from a mask read through a MaskSource, which tries a PNG
 * first and then a bitmap turned into a region. Create and CreateFromMask set window_, which every
 * other method requires. x_, y_, width_ and height_ keep the last requested geometry, which Shift
 * offsets and Replace resizes. Replace and CanReplace use a RegionChange to find the new position
 * for the mask's size. The int methods return 1 on success and 0 on failure; the batch variants
 * return the batch, or nullptr on failure.
 */
#include "pixkit/window_region.h"

#include "pixkit/bitmap_region.h"

namespace APP_GUI::Window {

std::unique_ptr<ShapeRegion> CreateGdiRegion(const MaskSource& masks, unsigned bitmap_id) {
  const auto bitmap = masks.LoadBitmap(bitmap_id);
  if (!bitmap) return nullptr;
  return Bitmap::BitmapToRegion(*bitmap, 0x00FFFFFFul, 0ul);
}

std::unique_ptr<ShapeRegion> Region::MaskShape(unsigned mask_id) const {
  if (!masks_) return nullptr;
  // The PNG mask is preferred; only when none loads for the id is the bitmap mask tried.
  if (const auto png = masks_->LoadPng(mask_id)) return Bitmap::BitmapToRegion(*png, transclusient_);
  return CreateGdiRegion(*masks_, mask_id);
}

int Region::Create(NativeWindow* window, long x, long y, long width, long height, int centred) {
  if (!window) return 0;
  window_ = window;
  width_ = width, height_ = height;
  x_ = centred ? x - width / 2 : x;
  y_ = centred ? y - height / 2 : y;
  return window_->SetGeometry(x_, y_, width_, height_) ? 1 : 0;
}

int Region::CreateFromMask(NativeWindow* window, unsigned mask_id, long x, long y, int centred) {
  if (!window) return 0;
  window_ = window;
  const auto shape = MaskShape(mask_id);
  // Without a shape, width_ and height_ keep their earlier values.
  if (shape) {
    const APP_GUI::Rect bounds = shape->Bounds();
    width_ = bounds.Width(), height_ = bounds.Height();
  }
  x_ = centred ? x - width_ / 2 : x;
  y_ = centred ? y - height_ / 2 : y;
  // The shape is applied before the geometry, and if it fails the window is not moved.
  if (shape && !window_->SetShape(*shape, true)) return 0;
  return window_->SetGeometry(x_, y_, width_, height_) ? 1 : 0;
}

int Region::Replace(unsigned mask_id, RegionChange& change, int redraw) {
  if (!window_) return 0;
  const auto shape = MaskShape(mask_id);
  if (shape) {
    const APP_GUI::Rect bounds = shape->Bounds();
    width_ = bounds.Width(), height_ = bounds.Height();
  }
  // SetNewSize reads the window's current rectangle, so it must run before SetGeometry changes it.
  change.SetNewSize(*window_, width_, height_);
  x_ = change.Left(), y_ = change.Top();
  if (shape && !window_->SetShape(*shape, redraw != 0)) return 0;
  return window_->SetGeometry(x_, y_, width_, height_) ? 1 : 0;
}

int Region::CanReplace(unsigned mask_id, RegionChange& change) {
  if (!window_ || !masks_) return 0;
  auto mask = masks_->LoadPng(mask_id);
  if (!mask) mask = masks_->LoadBitmap(mask_id);
  if (!mask) return 0;
  change.SetNewSize(*window_, mask->Width(), mask->Height());
  // Only computes the placement; the window is left unchanged, and the result is 1 only when the
  // new left and top are both above zero.
  return change.Left() > 0 && change.Top() > 0 ? 1 : 0;
}

int Region::Move(long x, long y) {
  if (!window_) return 0;
  x_ = x, y_ = y;
  return window_->Move(x_, y_) ? 1 : 0;
}

int Region::Shift(long dx, long dy, int follow) {
  if (!window_) return 0;
  // A zero shift counts as success and makes no call to the window.
  if (dx == 0 && dy == 0) return 1;
  // A nonzero follow moves by the delta; zero moves the opposite way.
  return Move(follow ? x_ + dx : x_ - dx, follow ? y_ + dy : y_ - dy);
}

DeferredPositions* Region::Shift(DeferredPositions* batch, long dx, long dy, int follow) {
  if (!batch || !window_) return nullptr;
  if (dx == 0 && dy == 0) return batch;
  const long x = follow ? x_ + dx : x_ - dx, y = follow ? y_ + dy : y_ - dy;
  if (!batch->Defer(*window_, x, y)) return nullptr;
  // The position is stored only after Defer succeeds, so a failed defer leaves x_ and y_ as they
  // were.
  x_ = x, y_ = y;
  return batch;
}

namespace {

// A side's shift as (horizontal, vertical) movement of a window.
Size SideMove(Side side, const RegionChange& change) {
  const long shift = change.GetSideShift(side);
  // Left and right shifts move horizontally and top and bottom vertically: a right shift of 20
  // gives (20, 0).
  return side == SideLeft || side == SideRight ? Size{shift, 0} : Size{0, shift};
}

}  // namespace

int Region::AdjustSide(Side side, const RegionChange& change, int follow) {
  const APP_GUI::Size move = SideMove(side, change);
  return Shift(move.cx, move.cy, follow);
}

int Region::AdjustCorner(Corner corner, const RegionChange& change, int follow) {
  const APP_GUI::Size move = change.GetCornerShift(corner);
  return Shift(move.cx, move.cy, follow);
}

DeferredPositions* Region::AdjustSide(DeferredPositions* batch, Side side, const RegionChange& change, int follow) {
  const APP_GUI::Size move = SideMove(side, change);
  return Shift(batch, move.cx, move.cy, follow);
}

DeferredPositions* Region::AdjustCorner(DeferredPositions* batch, Corner corner, const RegionChange& change,
                                        int follow) {
  const APP_GUI::Size move = change.GetCornerShift(corner);
  return Shift(batch, move.cx, move.cy, follow);
}

}  // namespace APP_GUI::Window
