// Push buttons: the shell's close (127) and minimise (132) buttons, the About
// window's quiet close button (126, whose alternate picture is 127) and the
// help link under the preview (176).
#include "families.h"
#include "shell_layout.h"

namespace art {
namespace {

constexpr int kRound = 22;

void RoundButton(cairo_t* cr, const Look& look, const std::function<void(cairo_t*)>& glyph) {
  cairo_arc(cr, kRound / 2.0, kRound / 2.0, kRound / 2.0 - 0.5, 0, 2 * kPi);
  FillFace(cr, look, 0, kRound);
  StrokeRing(cr, look);
  cairo_new_path(cr);
  if (look.sunk) cairo_translate(cr, 0, 0.5);
  SetColour(cr, look.glyph);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  glyph(cr);
  cairo_stroke(cr);
}

void Cross(cairo_t* cr) {
  cairo_move_to(cr, 7.5, 7.5), cairo_line_to(cr, 14.5, 14.5);
  cairo_move_to(cr, 14.5, 7.5), cairo_line_to(cr, 7.5, 14.5);
}

void Dash(cairo_t* cr) { cairo_move_to(cr, 7, 11.5), cairo_line_to(cr, 15, 11.5); }

// The help link: a chip the width of the preview with a "?" badge at its
// left; the control writes its caption across it.
constexpr int kHelpWidth = 320, kHelpHeight = 20, kHelpX = 51, kHelpY = 466;

void HelpLink(cairo_t* cr, int state) {
  shell::PaintBodyPiece(cr, kHelpX, kHelpY, kHelpWidth, kHelpHeight);
  Look look = LookOf(state, false);
  RoundedRect(cr, 0.5, 0.5, kHelpWidth - 1, kHelpHeight - 1, kHelpHeight / 2.0);
  const double alpha = state == kAlternate ? 0.3 : state == kPressed ? 0.45 : state == kDisabled ? 0.05 : 0.16;
  SetColour(cr, state == kPressed ? 0x000000 : 0xFFFFFF, state == kPressed ? 0.25 : alpha * 0.4);
  cairo_fill_preserve(cr);
  SetColour(cr, 0xFFFFFF, alpha * 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (look.ring) {
    RoundedRect(cr, 1.5, 1.5, kHelpWidth - 3, kHelpHeight - 3, kHelpHeight / 2.0 - 1);
    SetColour(cr, colour::kLemon, 0.9);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  }
  cairo_arc(cr, 11, 10, 7, 0, 2 * kPi);
  if (state == kDisabled) SetColour(cr, colour::kDim);
  else SetVertical(cr, 3, colour::kAccentTop, 17, colour::kAccentBottom);
  cairo_fill(cr);
  SetColour(cr, state == kDisabled ? colour::kBodyBottom : 0xFFFFFF);
  CentredText(cr, "?", 11, 10, 11, true);
}

}  // namespace

void AddButtons(std::vector<Picture>& out) {
  AddStates(out, 127, kRound, kRound, [](cairo_t* cr, int state) { RoundButton(cr, CoralLook(state), Cross); });
  AddStates(out, 132, kRound, kRound, [](cairo_t* cr, int state) { RoundButton(cr, LookOf(state, false), Dash); });
  // The About close button's alternate picture is 127 itself; its own
  // numbers hold the other states.
  AddStates(out, 126, kRound, kRound, [](cairo_t* cr, int state) { RoundButton(cr, LookOf(state, false), Cross); });
  std::erase_if(out, [](const Picture& p) { return p.number == StateNumber(126, kAlternate); });
  AddStates(out, 176, kHelpWidth, kHelpHeight, HelpLink);
}

}  // namespace art
