// The shell's two-position switches. The effect switches (133 skins, 136
// picture) are pills with a light at their left and room for the caption;
// lit and accent-coloured in their "on" pictures (134, 137). The reset
// switch (139) is a round button between them whose caption becomes the
// countdown's digits; its "on" picture (140) is the counting face, ringed in
// lemon.
#include <cmath>

#include "families.h"

namespace art {
namespace {

constexpr int kPillWidth = 125, kPillHeight = 36;
constexpr int kDisc = 88;

void Pill(cairo_t* cr, int state, bool on) {
  const Look look = LookOf(state, on);
  RoundedRect(cr, 0.5, 0.5, kPillWidth - 1, kPillHeight - 1, kPillHeight / 2.0);
  FillFace(cr, look, 0, kPillHeight);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  // The light: a dark socket, glowing lemon when on.
  const double cx = 19, cy = kPillHeight / 2.0 + (look.sunk ? 0.5 : 0);
  cairo_arc(cr, cx, cy, 6, 0, 2 * kPi);
  SetColour(cr, colour::kEdge, 0.55);
  cairo_fill(cr);
  if (on && state != kDisabled) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 1, cx, cy, 9);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.75, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.45, 0.95, 0.96, 0.29, 1);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.95, 0.96, 0.29, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, 9, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  } else {
    cairo_arc(cr, cx, cy, 4, 0, 2 * kPi);
    SetColour(cr, state == kDisabled ? colour::kDim : colour::kMuted, 0.6);
    cairo_fill(cr);
  }
}

void Disc(cairo_t* cr, int state, bool counting) {
  const Look look = LookOf(state, false);
  const double c = kDisc / 2.0;
  cairo_arc(cr, c, c, c - 0.5, 0, 2 * kPi);
  FillFace(cr, look, 0, kDisc);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  // The track of the ring, then the ring: an open arc with an arrow head at
  // rest, a full lemon ring while counting down.
  cairo_set_line_width(cr, 4);
  cairo_arc(cr, c, c, c - 9, 0, 2 * kPi);
  SetColour(cr, colour::kEdge, 0.5);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  const bool dim = state == kDisabled;
  if (counting) {
    cairo_arc(cr, c, c, c - 9, 0, 2 * kPi);
    SetColour(cr, dim ? colour::kDim : colour::kLemon);
    cairo_stroke(cr);
    return;
  }
  const double start = -kPi / 2 + 0.45, end = start + 2 * kPi - 0.9, r = c - 9;
  cairo_arc(cr, c, c, r, start, end);
  if (dim) SetColour(cr, colour::kDim);
  else SetVertical(cr, 0, colour::kAccentTop, kDisc, colour::kAccentBottom);
  cairo_stroke(cr);
  // The arrow head at the arc's end, pointing along it (clockwise).
  const double hx = c + r * std::cos(end), hy = c + r * std::sin(end);
  const double tx = -std::sin(end), ty = std::cos(end);  // along the arc
  const double nx = std::cos(end), ny = std::sin(end);   // outwards
  cairo_move_to(cr, hx + tx * 7, hy + ty * 7);
  cairo_line_to(cr, hx + nx * 6 - tx * 2, hy + ny * 6 - ty * 2);
  cairo_line_to(cr, hx - nx * 6 - tx * 2, hy - ny * 6 - ty * 2);
  cairo_close_path(cr);
  if (dim) SetColour(cr, colour::kDim);
  else SetColour(cr, colour::kAccentTop);
  cairo_fill(cr);
}

}  // namespace

void AddSwitches(std::vector<Picture>& out) {
  for (uint32_t number : {133u, 136u}) {
    AddStates(out, number, kPillWidth, kPillHeight, [](cairo_t* cr, int state) { Pill(cr, state, false); });
    AddStates(out, number + 1, kPillWidth, kPillHeight, [](cairo_t* cr, int state) { Pill(cr, state, true); });
  }
  AddStates(out, 139, kDisc, kDisc, [](cairo_t* cr, int state) { Disc(cr, state, false); });
  AddStates(out, 140, kDisc, kDisc, [](cairo_t* cr, int state) { Disc(cr, state, true); });
}

}  // namespace art
