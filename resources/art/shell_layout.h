// The shell window's geometry the pictures agree on: the body, where the side
// pane's drawer opens, the preview's well and the body's material, which the
// pictures that sit flush on the body (title, help link) paint as well.
#pragma once

#include <cairo.h>

namespace art::shell {

inline constexpr int kBodyWidth = 434, kHeight = 500;
inline constexpr double kRadius = 18;
// With a pane open the window is this wide; the left pane shifts the body
// right by the difference, the right pane keeps it where it is.
inline constexpr int kOpenWidth = 650;
inline constexpr int kLeftShift = kOpenWidth - kBodyWidth;
// The side pane's own window, in the opened window's coordinates.
inline constexpr int kPaneWidth = 201, kPaneHeight = 400, kPaneTop = 66;
inline constexpr int kLeftPaneX = 16, kRightPaneX = 431;
inline constexpr int kPreviewX = 51, kPreviewY = 55, kPreviewWidth = 320, kPreviewHeight = 240;

// Paints a w x h piece of the body whose top-left corner lies at (x, y) of
// the window, so a control there blends into the body around it.
void PaintBodyPiece(cairo_t* cr, double x, double y, double w, double h);

}  // namespace art::shell
