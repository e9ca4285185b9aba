// Two small pieces: the shell's title plate (278), which the title label
// writes the program's name on, and the combo box's drop-down arrow (269).
#include "families.h"
#include "shell_layout.h"

namespace art {
namespace {

constexpr int kTitleX = 60, kTitleWidth = 300, kTitleHeight = 24;
constexpr int kArrow = 16;

void Title(cairo_t* cr) {
  shell::PaintBodyPiece(cr, kTitleX, 0, kTitleWidth, kTitleHeight);
  // A hairline in the title's lemon under the text, fading towards the ends.
  cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, kTitleWidth, 0);
  cairo_pattern_add_color_stop_rgba(line, 0.2, 0.95, 0.96, 0.29, 0);
  cairo_pattern_add_color_stop_rgba(line, 0.5, 0.95, 0.96, 0.29, 0.55);
  cairo_pattern_add_color_stop_rgba(line, 0.8, 0.95, 0.96, 0.29, 0);
  cairo_set_source(cr, line);
  cairo_rectangle(cr, 0, kTitleHeight - 2, kTitleWidth, 1);
  cairo_fill(cr);
  cairo_pattern_destroy(line);
}

void Arrow(cairo_t* cr) {
  RoundedRect(cr, 0.5, 0.5, kArrow - 1, kArrow - 1, 4);
  FillFace(cr, LookOf(kNormal, false), 0, kArrow);
  cairo_new_path(cr);
  cairo_move_to(cr, 4.5, 6.5);
  cairo_line_to(cr, 8, 10);
  cairo_line_to(cr, 11.5, 6.5);
  SetColour(cr, colour::kText);
  cairo_set_line_width(cr, 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

}  // namespace

void AddTitle(std::vector<Picture>& out) { out.push_back({Kind::Png, 278, 0, Draw(kTitleWidth, kTitleHeight, Title)}); }

void AddComboArrow(std::vector<Picture>& out) { out.push_back({Kind::Png, 269, 0, Draw(kArrow, kArrow, Arrow)}); }

}  // namespace art
