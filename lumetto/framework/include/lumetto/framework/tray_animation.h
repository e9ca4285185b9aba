// A window going into the notification area and coming back: when the
// desktop has animations on, a caption-sized bar travels between the window
// and the tray icon's place in about 200 ms before the window hides, or
// before it shows, comes to the front and takes the focus. With animations
// off the window only hides or shows.
#pragma once

#include <QRect>

class QWidget;

namespace lumetto {

inline constexpr int kTrayFlightMs = 200;

// The desktop's animation setting (the toolkit's general UI effects).
bool DesktopAnimates();

// The tray's rectangle: the icon's when the desktop tells it, else the
// bottom-right corner of the screen's work area.
QRect TrayAreaRect(const QRect& tray_icon);

// The travelling bar at progress t from 0 (from) to 1 (to).
QRect FlightRectAt(const QRect& from, const QRect& to, double t);

// The bar's rectangle over a window: its top edge, as high as a caption.
QRect CaptionRectOf(const QWidget* window);

// tray_icon: the icon's place (GetIconRect), empty when unknown.
void MinimizeWndToTray(QWidget* window, const QRect& tray_icon = {});
void RestoreWndFromTray(QWidget* window, const QRect& tray_icon = {});

}  // namespace lumetto
