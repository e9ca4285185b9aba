// Where the notification area is, for the animation of a window going into
// the tray or coming back from it.
#pragma once

#include <optional>

#include "pixkit/geometry.h"

namespace APP_GUI::Tray {

// The tray icon's rectangle when the desktop reports one; else the work
// area's bottom-right 150 x 30 pixels (all of a smaller work area's width or
// height).
Rect NotificationAreaRect(const std::optional<Rect>& tray_icon, const Rect& work_area);

}  // namespace APP_GUI::Tray
