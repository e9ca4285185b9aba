/*
 * Puts every picture on one page for inspection. ShellMockup builds the shell window from its
 * shape and the controls' state-0 pictures, either plain or with one side pane open. ContactSheet
 * puts the plain mockup first, then the two pane mockups and each picture in list order, in rows
 * that wrap at the page width. It then paints all of them with their labels over a checkerboard.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <string>

namespace art {

namespace {

constexpr int kPageWidth = 1500, kGap = 14, kLabel = 14;

// Number 0 marks the mockups. Icons also show their edge size, and cursors their kind.
std::string Label(const Picture& picture) {
  std::string label = picture.number ? std::to_string(picture.number) : "the shell window, laid out";
  if (picture.kind == Kind::Icon) label = "icon " + label + "/" + std::to_string(picture.variant);
  if (picture.kind == Kind::Cursor) label = "cursor " + label;
  return label;
}

// The shell window as the application lays it out: its controls' pictures
// (state 0) at their places and stand-ins for the texts the controls write,
// to judge the whole rather than the parts.
struct Placed {
  uint32_t number;
  int x, y;
  const char* caption;
};
// Each control's state-0 number, its top-left place in the shell window, and the caption its
// control writes across it, if it has one.
constexpr Placed kShellControls[] = {
    {127, 387, 16, nullptr},  {132, 362, 16, nullptr}, {134, 34, 381, "Show skins"}, {137, 263, 381, "Send picture"},
    {139, 167, 358, "Reset"}, {151, 73, 310, nullptr}, {150, 237, 310, nullptr},     {156, 397, 51, nullptr},
    {163, 417, 53, nullptr},  {154, 0, 51, nullptr},   {162, 0, 53, nullptr},        {176, 51, 466, "Help and tips"},
    {278, 60, 0, "Lumetto"},
};
struct Words {
  int x, y;
  const char* text;
};
constexpr Words kShellTexts[] = {{97, 312, "Moving background"},
                                 {261, 312, "Still background"},
                                 {40, 29, "Camera"},
                                 {96, 29, "Skins"},
                                 {140, 29, "Settings"},
                                 {198, 29, "Help"},
                                 {238, 29, "About"}};

// Matches only PNG pictures, so an icon or cursor with the same number is never picked.
const Picture* Find(const std::vector<Picture>& pictures, uint32_t number) {
  for (const Picture& picture : pictures)
    if (picture.kind == Kind::Png && picture.number == number) return &picture;
  return nullptr;
}

// y is the top of the line; the baseline is set 11 pixels below it, at the font size.
void Text(cairo_t* cr, const char* text, double x, double y, uint32_t rgb) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  SetColour(cr, rgb);
  cairo_move_to(cr, x, y + 11);
  cairo_show_text(cr, text);
}

// shape 117, 171 or 173; with a pane open, the body moves by shift and the
// other side's pane controls are hidden, and a stand-in shows the pane.
Surface ShellMockup(const std::vector<Picture>& pictures, uint32_t number) {
  // The shape, and for 171 also picture 117, must be present because their surfaces are read
  // without a check. shift is how much wider the left-pane shape is than the plain one.
  const Picture* shape = Find(pictures, number);
  const int shift = number == 171 ? Width(shape->surface) - Width(Find(pictures, 117)->surface) : 0;
  return Draw(Width(shape->surface), Height(shape->surface), [&](cairo_t* cr) {
    cairo_set_source_surface(cr, shape->surface.get(), 0, 0);
    cairo_paint(cr);
    if (number != 117) {
      // A faint panel stands in for the open pane: at x 16 for the left one (171), 431 for the
      // right.
      cairo_rectangle(cr, number == 171 ? 16 : 431, 66, 201, 400);
      SetColour(cr, 0xFFFFFF, 0.06);
      cairo_fill(cr);
    }
    cairo_translate(cr, shift, 0);
    // Everything from here on moves by shift; this gradient stands in for the 320 by 240 preview.
    cairo_rectangle(cr, 51, 55, 320, 240);
    SetVertical(cr, 55, 0x6E8FB0, 295, 0x3A4B3A);
    cairo_fill(cr);
    for (const Placed& c : kShellControls) {
      // An open pane hides the other side's pane controls, and the open side's 154 or 156 shows
      // the next number, its "on" picture.
      const bool left = c.number == 154 || c.number == 162, right = c.number == 156 || c.number == 163;
      if ((number == 171 && right) || (number == 173 && left)) continue;
      const uint32_t shown =
          (number == 171 && c.number == 154) || (number == 173 && c.number == 156) ? c.number + 1 : c.number;
      const Picture* picture = Find(pictures, shown);
      if (!picture) continue;
      cairo_set_source_surface(cr, picture->surface.get(), c.x, c.y);
      cairo_paint(cr);
      if (!c.caption) continue;
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 11);
      SetColour(cr, c.number == 278 ? colour::kLemon : colour::kText);
      cairo_text_extents_t extents;
      cairo_text_extents(cr, c.caption, &extents);
      const double w = Width(picture->surface), h = Height(picture->surface);
      // The caption is centred on the picture; controls numbered below 140 move it 8 pixels right.
      cairo_move_to(cr, c.x + (w - extents.width) / 2 - extents.x_bearing + (c.number < 140 ? 8 : 0),
                    c.y + (h - extents.height) / 2 - extents.y_bearing);
      cairo_show_text(cr, c.caption);
    }
    for (const Words& t : kShellTexts) Text(cr, t.text, t.x, t.y, 0xC9D1DC);
  });
}

struct Place {
  const Picture* picture;
  int x, y;
};

}  // namespace

Surface ContactSheet(const std::vector<Picture>& pictures) {
  const Picture mockup{Kind::Png, 0, 0, ShellMockup(pictures, 117)};
  const Picture left{Kind::Png, 0, 0, ShellMockup(pictures, 171)};
  const Picture right{Kind::Png, 0, 0, ShellMockup(pictures, 173)};
  // row starts at the mockup's height, so the first wrap drops below the mockup.
  std::vector<Place> places{{&mockup, kGap, kGap}};
  int x = 2 * kGap + Width(mockup.surface), y = kGap, row = Height(mockup.surface);
  std::vector<const Picture*> order{&left, &right};
  for (const Picture& picture : pictures) order.push_back(&picture);
  for (const Picture* each : order) {
    const Picture& picture = *each;
    // Narrow pictures take at least 40 pixels so their labels fit. A picture at x 1300 that is 300
    // wide would reach 1600, past 1486, so it starts a new row at x 14.
    const int w = std::max(Width(picture.surface), 40), h = Height(picture.surface);
    if (x + w > kPageWidth - kGap) x = kGap, y += row + kLabel + kGap, row = 0;
    places.push_back({&picture, x, y});
    x += w + kGap;
    row = std::max(row, h);
  }
  const int height = y + row + kLabel + kGap;
  return Draw(kPageWidth, height, [&](cairo_t* cr) {
    // 8-pixel squares alternate between two greys by the parity of column plus row, so
    // transparency in the pictures shows.
    for (int ty = 0; ty < height; ty += 8)
      for (int tx = 0; tx < kPageWidth; tx += 8) {
        SetColour(cr, (tx / 8 + ty / 8) % 2 ? 0x8A8F96 : 0x9CA1A8);
        cairo_rectangle(cr, tx, ty, 8, 8);
        cairo_fill(cr);
      }
    // places points into pictures and into the local mockups, all alive while Draw runs paint.
    // Each label sits 11 pixels below its picture.
    for (const Place& place : places) {
      cairo_set_source_surface(cr, place.picture->surface.get(), place.x, place.y);
      cairo_paint(cr);
      SetColour(cr, 0x000000);
      cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 10);
      cairo_move_to(cr, place.x, place.y + Height(place.picture->surface) + 11);
      cairo_show_text(cr, Label(*place.picture).c_str());
    }
  });
}

}  // namespace art
