// Choice marks: the mode pair's radio button (150 off, 151 on) and the skin
// list's check button (216 off, 217 on). Their captions sit beside them.
#include "families.h"

namespace art {
namespace {

constexpr int kEdge = 20;

// An empty mark gets a light rim, so it reads as a place to click on the
// dark body.
void EmptyRim(cairo_t* cr, int state) {
  cairo_set_line_width(cr, 1.5);
  SetColour(cr, state == kDisabled ? colour::kDim : colour::kMuted, 0.9);
  cairo_stroke(cr);
}

void Radio(cairo_t* cr, int state, bool on) {
  const Look look = LookOf(state, false);
  const double c = kEdge / 2.0;
  cairo_arc(cr, c, c, c - 0.5, 0, 2 * kPi);
  FillFace(cr, look, 0, kEdge);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  if (!on) {
    cairo_arc(cr, c, c, c - 2.5, 0, 2 * kPi);
    return EmptyRim(cr, state);
  }
  cairo_arc(cr, c, c + (look.sunk ? 0.5 : 0), 5, 0, 2 * kPi);
  if (state == kDisabled) SetColour(cr, colour::kDim);
  else SetVertical(cr, c - 5, colour::kAccentTop, c + 5, colour::kAccentBottom);
  cairo_fill_preserve(cr);
  SetColour(cr, 0xFFFFFF, state == kDisabled ? 0 : 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Check(cairo_t* cr, int state, bool on) {
  const Look look = on ? LookOf(state, true) : LookOf(state, false);
  RoundedRect(cr, 0.5, 0.5, kEdge - 1, kEdge - 1, 5);
  FillFace(cr, look, 0, kEdge);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  if (!on) {
    RoundedRect(cr, 2.5, 2.5, kEdge - 5, kEdge - 5, 3.5);
    return EmptyRim(cr, state);
  }
  const double dy = look.sunk ? 0.5 : 0;
  cairo_move_to(cr, 5.5, 10.5 + dy);
  cairo_line_to(cr, 8.8, 13.8 + dy);
  cairo_line_to(cr, 14.8, 6.5 + dy);
  SetColour(cr, look.glyph);
  cairo_set_line_width(cr, 2.4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

void AddChoices(std::vector<Picture>& out) {
  AddStates(out, 150, kEdge, kEdge, [](cairo_t* cr, int state) { Radio(cr, state, false); });
  AddStates(out, 151, kEdge, kEdge, [](cairo_t* cr, int state) { Radio(cr, state, true); });
  AddStates(out, 216, kEdge, kEdge, [](cairo_t* cr, int state) { Check(cr, state, false); });
  AddStates(out, 217, kEdge, kEdge, [](cairo_t* cr, int state) { Check(cr, state, true); });
}

}  // namespace art
