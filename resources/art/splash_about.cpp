// The two windows made of one picture each: the splash shown while the
// application starts (108) and the About window (227). Both carry the
// program's name and version themselves; no control writes on them.
#include "families.h"

namespace art {
namespace {

constexpr int kSplashWidth = 440, kSplashHeight = 260;
constexpr int kAboutWidth = 400, kAboutHeight = 300, kCardTop = 56;

void Glow(cairo_t* cr, double x, double y, double r, uint32_t rgb, double alpha) {
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, r);
  const double red = double(rgb >> 16 & 0xFF) / 255, green = double(rgb >> 8 & 0xFF) / 255,
               blue = double(rgb & 0xFF) / 255;
  cairo_pattern_add_color_stop_rgba(glow, 0, red, green, blue, alpha);
  cairo_pattern_add_color_stop_rgba(glow, 1, red, green, blue, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
}

// Out-of-focus lights, as a camera sees them behind a person.
void Bokeh(cairo_t* cr, int width, int height) {
  constexpr struct {
    double x, y, r, alpha;
  } kLights[] = {{0.74, 0.34, 20, 0.05}, {0.80, 0.62, 34, 0.04}, {0.93, 0.22, 14, 0.07}, {0.70, 0.86, 18, 0.05},
                 {0.12, 0.85, 22, 0.04}, {0.46, 0.08, 10, 0.06}, {0.88, 0.92, 9, 0.07}};
  for (const auto& light : kLights) {
    cairo_arc(cr, light.x * width, light.y * height, light.r, 0, 2 * kPi);
    SetColour(cr, 0xFFFFFF, light.alpha);
    cairo_fill_preserve(cr);
    SetColour(cr, 0xFFFFFF, light.alpha * 1.5);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

void PaintIcon(cairo_t* cr, int edge, double x, double y) {
  const Surface icon = IconSurface(edge);
  cairo_set_source_surface(cr, icon.get(), x, y);
  cairo_paint(cr);
}

void Wordmark(cairo_t* cr, double x, double y, double size, bool centred) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "Lumetto", &extents);
  const double left = centred ? x - extents.width / 2 - extents.x_bearing : x;
  cairo_move_to(cr, left, y);
  cairo_text_path(cr, "Lumetto");
  SetVertical(cr, y - size, 0xFFFFFF, y, 0xCFE9DD);
  cairo_fill(cr);
}

void Version(cairo_t* cr, double x, double y, double size, bool centred) {
  const char* text = "Version " LUMETTO_VERSION;
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  cairo_move_to(cr, centred ? x - extents.width / 2 - extents.x_bearing : x, y);
  SetColour(cr, colour::kMuted);
  cairo_show_text(cr, text);
}

void Hairline(cairo_t* cr, double x, double y, double w) {
  cairo_pattern_t* line = cairo_pattern_create_linear(x, 0, x + w, 0);
  cairo_pattern_add_color_stop_rgba(line, 0, 0.27, 0.78, 0.45, 1);
  cairo_pattern_add_color_stop_rgba(line, 1, 0.95, 0.96, 0.29, 1);
  cairo_set_source(cr, line);
  RoundedRect(cr, x, y, w, 3, 1.5);
  cairo_fill(cr);
  cairo_pattern_destroy(line);
}

void Splash(cairo_t* cr) {
  RoundedRect(cr, 0, 0, kSplashWidth, kSplashHeight, 22);
  cairo_clip_preserve(cr);
  SetVertical(cr, 0, 0x253041, kSplashHeight, 0x0D1117);
  cairo_fill(cr);
  Glow(cr, 360, 30, 260, colour::kAccentTop, 0.22);
  Glow(cr, 60, 250, 200, colour::kAccentBottom, 0.25);
  Bokeh(cr, kSplashWidth, kSplashHeight);
  PaintIcon(cr, 128, 30, 66);
  Wordmark(cr, 180, 142, 46, false);
  Hairline(cr, 183, 160, 72);
  Version(cr, 183, 190, 13, false);
  // A thin rim so the splash stands off any desktop.
  cairo_reset_clip(cr);
  RoundedRect(cr, 0.5, 0.5, kSplashWidth - 1, kSplashHeight - 1, 21.5);
  SetColour(cr, 0xFFFFFF, 0.12);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The card, and the seat of the icon rising out of its top edge; inset
// narrows both to draw inside the rim.
void AboutShape(cairo_t* cr, double inset) {
  RoundedRect(cr, inset, kCardTop + inset, kAboutWidth - 2 * inset, kAboutHeight - kCardTop - 2 * inset, 20 - inset);
  cairo_new_sub_path(cr);
  cairo_arc(cr, kAboutWidth / 2.0, 60, 58 - inset, 0, 2 * kPi);
}

void About(cairo_t* cr) {
  const double cx = kAboutWidth / 2.0;
  // An opaque rim: the window keeps only fully opaque pixels of this picture.
  AboutShape(cr, 0);
  SetColour(cr, 0x46505F);
  cairo_fill(cr);
  AboutShape(cr, 1);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  SetVertical(cr, 0, colour::kBodyTop, kAboutHeight, colour::kBodyBottom);
  cairo_fill(cr);
  Glow(cr, cx, 60, 170, colour::kAccentTop, 0.16);
  // The lights only on the card, around the icon's seat.
  cairo_rectangle(cr, 0, kCardTop, kAboutWidth, kAboutHeight - kCardTop);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, kAboutWidth, kAboutHeight);
  cairo_arc(cr, cx, 60, 60, 0, 2 * kPi);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  Bokeh(cr, kAboutWidth, kAboutHeight);
  cairo_restore(cr);
  PaintIcon(cr, 96, cx - 48, 12);
  Wordmark(cr, cx, 162, 34, true);
  Hairline(cr, cx - 30, 178, 60);
  Version(cr, cx, 206, 12, true);
  SetColour(cr, colour::kMuted, 0.8);
  CentredText(cr, "\xC2\xA9 2026 The Lumetto developers", cx, 272, 10, false);
}

}  // namespace

void AddSplash(std::vector<Picture>& out) {
  out.push_back({Kind::Png, 108, 0, Draw(kSplashWidth, kSplashHeight, Splash)});
}

void AddAbout(std::vector<Picture>& out) { out.push_back({Kind::Png, 227, 0, Draw(kAboutWidth, kAboutHeight, About)}); }

}  // namespace art
