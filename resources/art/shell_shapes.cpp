// The shell window's three shapes: panes closed (117), the left pane open
// (171) and the right pane open (173). The window's region is their alpha.
#include "families.h"
#include "shell_layout.h"

namespace art {
namespace {

using namespace shell;

void BodyGradient(cairo_t* cr, double y) { SetVertical(cr, -y, colour::kBodyTop, kHeight - y, colour::kBodyBottom); }

void Body(cairo_t* cr, double x) {
  RoundedRect(cr, x + 0.5, 0.5, kBodyWidth - 1, kHeight - 1, kRadius);
  BodyGradient(cr, 0);
  cairo_fill_preserve(cr);
  SetColour(cr, colour::kEdge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Light falling on the top, as on a device lit from above.
  cairo_save(cr);
  RoundedRect(cr, x + 1, 1, kBodyWidth - 2, kHeight - 2, kRadius);
  cairo_clip(cr);
  cairo_pattern_t* top = cairo_pattern_create_radial(x + kBodyWidth / 2.0, -120, 40, x + kBodyWidth / 2.0, -120, 300);
  cairo_pattern_add_color_stop_rgba(top, 0, 1, 1, 1, 0.09);
  cairo_pattern_add_color_stop_rgba(top, 1, 1, 1, 1, 0);
  cairo_set_source(cr, top);
  cairo_paint(cr);
  cairo_pattern_destroy(top);
  cairo_restore(cr);
  // A light line just inside the top edge.
  RoundedRect(cr, x + 1.5, 1.5, kBodyWidth - 3, kHeight - 3, kRadius - 1);
  cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, 60);
  cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.14);
  cairo_pattern_add_color_stop_rgba(light, 1, 1, 1, 1, 0);
  cairo_set_source(cr, light);
  cairo_stroke(cr);
  cairo_pattern_destroy(light);

  // The preview's well, a little larger than the picture.
  RoundedRect(cr, x + kPreviewX - 5, kPreviewY - 5, kPreviewWidth + 10, kPreviewHeight + 10, 9);
  SetColour(cr, colour::kWell);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SetColour(cr, 0xFFFFFF, 0.08);
  cairo_stroke(cr);

  // The deck that groups the effect controls under the preview.
  RoundedRect(cr, x + 22.5, 302.5, 389, 154, 14);
  SetColour(cr, 0x000000, 0.18);
  cairo_fill_preserve(cr);
  SetColour(cr, 0xFFFFFF, 0.05);
  cairo_stroke(cr);
}

// The drawer the side pane lies in, joined to the body at one side.
void Drawer(cairo_t* cr, double x, double w, double pane_x) {
  RoundedRect(cr, x + 0.5, 40.5, w - 1, kHeight - 51, kRadius);
  SetVertical(cr, 40, colour::kPaneTop, kHeight - 10, colour::kPaneBottom);
  cairo_fill_preserve(cr);
  SetColour(cr, colour::kEdge);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  RoundedRect(cr, pane_x - 5.5, kPaneTop - 5.5, kPaneWidth + 11, kPaneHeight + 11, 10);
  SetColour(cr, 0x000000, 0.22);
  cairo_fill_preserve(cr);
  SetColour(cr, 0xFFFFFF, 0.06);
  cairo_stroke(cr);
}

}  // namespace

void shell::PaintBodyPiece(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  cairo_translate(cr, -x, -y);
  Body(cr, 0);
  cairo_restore(cr);
}

void AddShellShapes(std::vector<Picture>& out) {
  out.push_back({Kind::Png, 117, 0, Draw(kBodyWidth, kHeight, [](cairo_t* cr) { Body(cr, 0); })});
  out.push_back({Kind::Png, 171, 0, Draw(kOpenWidth, kHeight, [](cairo_t* cr) {
                   Drawer(cr, 0, kLeftShift + kRadius * 2, kLeftPaneX);
                   Body(cr, kLeftShift);
                 })});
  out.push_back({Kind::Png, 173, 0, Draw(kOpenWidth, kHeight, [](cairo_t* cr) {
                   Drawer(cr, kBodyWidth - kRadius * 2, kOpenWidth - kBodyWidth + kRadius * 2, kRightPaneX);
                   Body(cr, 0);
                 })});
}

}  // namespace art
