/*
 * Works out where a window lands when it is resized while one side or corner stays put. SetNewSize
 * must run first; GetSideShift and GetCornerShift then compare new_ against old_.
 */
#include "pixkit/region_change.h"

namespace APP_GUI::Window {

void RegionChange::SetNewSize(const NativeWindow& window, long width, long height) {
  old_ = window.RectIn(coordinates_);
  const long dx = width - old_.Width(), dy = height - old_.Height();
  // By default the size change is centred, and integer division truncates toward zero: with dx 21,
  // left moves by -10 and the right edge by 11.
  long left = old_.left - dx / 2, top = old_.top - dy / 2;
  // A fixed side wins over a fixed corner; only the other axis stays centred. The corner is
  // consulted only when fixedSide_ names no side.
  switch (fixedSide_) {
    case SideLeft: left = old_.left; break;
    case SideTop: top = old_.top; break;
    case SideRight: left = old_.left - dx; break;
    case SideBottom: top = old_.top - dy; break;
    default:
      switch (fixedCorner_) {
        case CornerBottomLeft: left = old_.left, top = old_.top - dy; break;
        case CornerTopLeft: left = old_.left, top = old_.top; break;
        case CornerTopRight: left = old_.left - dx, top = old_.top; break;
        case CornerBottomRight: left = old_.left - dx, top = old_.top - dy; break;
        default: break;
      }
  }
  new_ = {left, top, left + width, top + height};
}

long RegionChange::GetSideShift(Side side) const {
  switch (side) {
    case SideLeft: return new_.left - old_.left;
    case SideTop: return new_.top - old_.top;
    case SideRight: return new_.right - old_.right;
    case SideBottom: return new_.bottom - old_.bottom;
  }
  // Any value outside the four sides gives no shift.
  return 0;
}

Size RegionChange::GetCornerShift(Corner corner) const {
  switch (corner) {
    case CornerBottomLeft: return {GetSideShift(SideLeft), GetSideShift(SideBottom)};
    case CornerTopLeft: return {GetSideShift(SideLeft), GetSideShift(SideTop)};
    case CornerTopRight: return {GetSideShift(SideRight), GetSideShift(SideTop)};
    case CornerBottomRight: return {GetSideShift(SideRight), GetSideShift(SideBottom)};
  }
  return {};
}

}  // namespace APP_GUI::Window
