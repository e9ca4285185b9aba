/*
 * Returns the tray icon's rectangle when it is known, else a strip of at most 150 by 30 pixels in
 * the bottom-right of the work area.
 */
#include "pixkit/tray_area.h"

#include <algorithm>

namespace APP_GUI::Tray {

Rect NotificationAreaRect(const std::optional<Rect>& tray_icon, const Rect& work_area) {
  if (tray_icon) return *tray_icon;
  Rect area = work_area;
  area.left = std::max(area.left, area.right - 150);
  area.top = std::max(area.top, area.bottom - 30);
  return area;
}

}  // namespace APP_GUI::Tray
