// The side pane's handles on both sides of the shell: a tab with a chevron
// near the top (154 left, 156 right; their "on" pictures 155 and 157 point
// back, for closing) and a slim rail below it down the window's side (162
// left, 163 right). Tab and rail overlap in their windows, so the rail is
// clear where the tab sits, and the right tab is clear where its window
// reaches over the body, which puts it on the right rail's line.
#include "families.h"

namespace art {
namespace {

constexpr int kTabWidth = 16, kTabHeight = 48;
constexpr int kRightTabWidth = 36;  // placed 20 pixels left of the right rail
constexpr int kRailWidth = 16, kRailHeight = 380, kRailClear = 50;

void Tab(cairo_t* cr, double x, int state, bool points_left) {
  const Look look = LookOf(state, false);
  RoundedRect(cr, x + 0.5, 0.5, kTabWidth - 1, kTabHeight - 1, 7);
  FillFace(cr, look, 0, kTabHeight);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  const double cx = x + kTabWidth / 2.0, cy = kTabHeight / 2.0 + (look.sunk ? 0.5 : 0);
  const double d = points_left ? -1 : 1;
  cairo_move_to(cr, cx - d * 2.5, cy - 6);
  cairo_line_to(cr, cx + d * 2.5, cy);
  cairo_line_to(cr, cx - d * 2.5, cy + 6);
  SetColour(cr, state == kDisabled ? look.glyph : colour::kAccentTop);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void Rail(cairo_t* cr, int state) {
  Look look = LookOf(state, false);
  look.top = Shade(look.top, 0.85), look.bottom = Shade(look.bottom, 0.85);
  RoundedRect(cr, 2.5, kRailClear + 0.5, kRailWidth - 5, kRailHeight - kRailClear - 1, 5.5);
  FillFace(cr, look, kRailClear, kRailHeight);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  // A grip of three dots in the middle.
  const double mid = (kRailClear + kRailHeight) / 2.0;
  for (int i = -1; i <= 1; ++i) cairo_arc(cr, kRailWidth / 2.0, mid + i * 7, 1.6, 0, 2 * kPi);
  SetColour(cr, look.glyph, state == kDisabled ? 0.5 : 0.55);
  cairo_fill(cr);
}

}  // namespace

void AddPaneControls(std::vector<Picture>& out) {
  // Off: the pane is closed and the chevron points the way it opens.
  AddStates(out, 154, kTabWidth, kTabHeight, [](cairo_t* cr, int state) { Tab(cr, 0, state, true); });
  AddStates(out, 155, kTabWidth, kTabHeight, [](cairo_t* cr, int state) { Tab(cr, 0, state, false); });
  const double right = kRightTabWidth - kTabWidth;
  AddStates(out, 156, kRightTabWidth, kTabHeight, [=](cairo_t* cr, int state) { Tab(cr, right, state, false); });
  AddStates(out, 157, kRightTabWidth, kTabHeight, [=](cairo_t* cr, int state) { Tab(cr, right, state, true); });
  AddStates(out, 162, kRailWidth, kRailHeight, Rail);
  AddStates(out, 163, kRailWidth, kRailHeight, Rail);
}

}  // namespace art
