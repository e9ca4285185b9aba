// Where a window of a new size goes so that one side or corner stays put,
// and how far each side and corner moved, so that windows attached to them
// can follow.
#pragma once

#include "pixkit/geometry.h"
#include "pixkit/native_window.h"

namespace APP_GUI::Window {

enum Side { SideLeft = 0, SideTop = 1, SideRight = 2, SideBottom = 3 };
enum Corner { CornerBottomLeft = 0, CornerTopLeft = 1, CornerTopRight = 2, CornerBottomRight = 3 };

class RegionChange {
 public:
  explicit RegionChange(const NativeWindow* coordinate_window = nullptr) : coordinates_(coordinate_window) {}

  void SetFixedSide(Side side) { fixedSide_ = side; }
  void SetFixedCorner(Corner corner) { fixedCorner_ = corner; }

  // Takes the window's rectangle as the old one and places the new size so
  // that the fixed side (first) or corner stays; with neither, the centre
  // stays. Halves of odd growths truncate toward zero.
  void SetNewSize(const NativeWindow& window, long width, long height);

  Rect GetOldRect() const { return old_; }
  Rect GetNewRect() const { return new_; }
  long Left() const { return new_.left; }
  long Top() const { return new_.top; }

  // new - old of the side's coordinate; 0 for other values. Signed: added to
  // a 64-bit position, a wrapped unsigned shift would move a window by 2^32.
  long GetSideShift(Side side) const;
  // (shift of the corner's vertical side, shift of its horizontal side).
  Size GetCornerShift(Corner corner) const;
  int IsSideAdjusted(Side side) const { return GetSideShift(side) == 0; }
  int IsCornerAdjusted(Corner corner) const { return GetCornerShift(corner) == Size{}; }

 private:
  const NativeWindow* coordinates_;
  Rect old_;
  Rect new_;
  long fixedSide_ = -1;
  long fixedCorner_ = -1;
};

}  // namespace APP_GUI::Window
