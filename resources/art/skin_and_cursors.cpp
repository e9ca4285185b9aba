// The default skin picture (110), drawn into skin thumbnails that have no
// picture of their own: a head and shoulders with a few sparkles, on clear
// ground. And the cursors: the arrow (111) and the pointing hand for links
// (112).
#include "families.h"

namespace art {
namespace {

constexpr int kSkinWidth = 160, kSkinHeight = 120;
constexpr int kCursor = 32;

void Sparkle(cairo_t* cr, double x, double y, double r) {
  cairo_move_to(cr, x, y - r);
  cairo_curve_to(cr, x, y, x, y, x + r, y);
  cairo_curve_to(cr, x, y, x, y, x, y + r);
  cairo_curve_to(cr, x, y, x, y, x - r, y);
  cairo_curve_to(cr, x, y, x, y, x, y - r);
  cairo_close_path(cr);
  SetColour(cr, colour::kLemon);
  cairo_fill(cr);
}

void SkinPicture(cairo_t* cr) {
  const double cx = kSkinWidth / 2.0;
  // Shoulders, then the head.
  cairo_move_to(cr, cx - 52, kSkinHeight);
  cairo_curve_to(cr, cx - 52, 88, cx - 34, 78, cx, 78);
  cairo_curve_to(cr, cx + 34, 78, cx + 52, 88, cx + 52, kSkinHeight);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, 48, 24, 0, 2 * kPi);
  SetVertical(cr, 20, colour::kAccentTop, kSkinHeight, colour::kAccentBottom);
  cairo_fill(cr);
  Sparkle(cr, cx + 44, 30, 9);
  Sparkle(cr, cx - 46, 52, 6);
  Sparkle(cr, cx + 30, 8, 4.5);
}

void Arrow(cairo_t* cr) {
  cairo_move_to(cr, 1.5, 1.5);
  cairo_line_to(cr, 1.5, 22);
  cairo_line_to(cr, 6.5, 17.5);
  cairo_line_to(cr, 10, 25.5);
  cairo_line_to(cr, 13.5, 24);
  cairo_line_to(cr, 10, 16.5);
  cairo_line_to(cr, 16.5, 16.5);
  cairo_close_path(cr);
  SetColour(cr, 0xFFFFFF);
  cairo_fill_preserve(cr);
  SetColour(cr, colour::kEdge);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void Hand(cairo_t* cr) {
  // The pointing finger, three folded fingers and the palm, as one outline.
  RoundedRect(cr, 9.5, 1.5, 5, 16, 2.5);
  RoundedRect(cr, 14.5, 9.5, 4.5, 9, 2.2);
  RoundedRect(cr, 19, 10.5, 4.5, 8.5, 2.2);
  RoundedRect(cr, 23.5, 12, 4, 7.5, 2);
  RoundedRect(cr, 9.5, 13.5, 18, 13, 5);
  cairo_move_to(cr, 10, 19);
  cairo_line_to(cr, 5, 14.5);
  cairo_curve_to(cr, 3, 13, 1.5, 15.5, 3, 17.5);
  cairo_line_to(cr, 10, 26);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_width(cr, 2.4);
  SetColour(cr, colour::kEdge);
  cairo_stroke_preserve(cr);
  SetColour(cr, 0xFFFFFF);
  cairo_fill(cr);
}

}  // namespace

void AddSkinPicture(std::vector<Picture>& out) {
  out.push_back({Kind::Png, 110, 0, Draw(kSkinWidth, kSkinHeight, SkinPicture)});
}

void AddCursors(std::vector<Picture>& out) {
  out.push_back({Kind::Cursor, 111, 0, Draw(kCursor, kCursor, Arrow), 1, 1});
  out.push_back({Kind::Cursor, 112, 0, Draw(kCursor, kCursor, Hand), 12, 2});
}

}  // namespace art
