// Rectangles and sizes in pixels. A rectangle's right and bottom lie just
// outside it, so its width is right - left.
#pragma once

namespace APP_GUI {

struct Rect {
  long left = 0, top = 0, right = 0, bottom = 0;
  long Width() const { return right - left; }
  long Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

struct Size {
  long cx = 0, cy = 0;
  bool operator==(const Size&) const = default;
};

}  // namespace APP_GUI
