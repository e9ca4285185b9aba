/*
 * Implements the drawing helpers the picture families share. Draw runs a paint callback on a fresh
 * ARGB32 surface, and the colour helpers turn packed 0xRRGGBB values into cairo sources. LookOf
 * and CoralLook choose a control's face for a state, which FillFace and StrokeRing then paint over
 * the current path. AddStates draws a control once per state and makes each later state cover
 * exactly the pixels of state 0.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace art {

// A value outside the three enumerators falls through to the empty string.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Png: return "png";
    case Kind::Icon: return "icon";
    case Kind::Cursor: return "cursor";
  }
  return "";
}

// The context is destroyed and the surface flushed before returning, so callers that read or patch
// the pixel data directly, as MatchSilhouette does, see every drawn pixel.
Surface Draw(int width, int height, const std::function<void(cairo_t*)>& paint) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cr = cairo_create(surface.get());
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

int Width(const Surface& surface) { return cairo_image_surface_get_width(surface.get()); }
int Height(const Surface& surface) { return cairo_image_surface_get_height(surface.get()); }

namespace {
// Pack clamps before rounding, so arithmetic that goes past 0..1 saturates instead of wrapping
// into a neighbouring byte.
double Channel(uint32_t rgb, int shift) { return double((rgb >> shift) & 0xFF) / 255; }
uint32_t Pack(double r, double g, double b) {
  const auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  return byte(r) << 16 | byte(g) << 8 | byte(b);
}
}  // namespace

// A factor above 1 moves each channel towards white by the excess, so 2 gives white and anything
// larger clamps. For a channel of 0x66 (0.4), factor 0.5 gives 0.2, packed as 51 (0x33); factor
// 1.2 gives 0.4 + 0.6 × 0.2 = 0.52, packed as 133 (0x85).
uint32_t Shade(uint32_t rgb, double factor) {
  const double r = Channel(rgb, 16), g = Channel(rgb, 8), b = Channel(rgb, 0);
  if (factor <= 1) return Pack(r * factor, g * factor, b * factor);
  const double t = factor - 1;  // towards white
  return Pack(r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t);
}

// Amount 0 leaves rgb unchanged and 1 gives its weighted grey.
uint32_t Greyed(uint32_t rgb, double amount) {
  const double r = Channel(rgb, 16), g = Channel(rgb, 8), b = Channel(rgb, 0);
  const double grey = 0.3 * r + 0.59 * g + 0.11 * b;
  return Pack(r + (grey - r) * amount, g + (grey - g) * amount, b + (grey - b) * amount);
}

void SetColour(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha);
}

// The pattern can be released at once because the context keeps its own reference to it.
void SetVertical(cairo_t* cr, double y0, uint32_t top, double y1, uint32_t bottom) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(pattern, 0, Channel(top, 16), Channel(top, 8), Channel(top, 0));
  cairo_pattern_add_color_stop_rgb(pattern, 1, Channel(bottom, 16), Channel(bottom, 8), Channel(bottom, 0));
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

// Capping the radius at half the shorter side keeps the four arcs from crossing.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// Subtracting the bearings centres the visible ink box on (x, y), not the text's origin.
void CentredText(cairo_t* cr, const char* text, double x, double y, double size, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  cairo_move_to(cr, x - extents.width / 2 - extents.x_bearing, y - extents.height / 2 - extents.y_bearing);
  cairo_show_text(cr, text);
}

// kNormal keeps the base face. Pressed darkens both stops and drops the rim; disabled darkens,
// then mostly greys them and dims the glyph; alternate lightens them and strengthens the rim.
Look LookOf(int state, bool on) {
  Look look{on ? colour::kAccentTop : colour::kFaceTop,
            on ? colour::kAccentBottom : colour::kFaceBottom,
            on ? 0xFFFFFFu : colour::kText,
            on ? 0.35 : 0.16,
            false,
            false};
  switch (state) {
    case kPressed:
      look.top = Shade(look.top, 0.78), look.bottom = Shade(look.bottom, 0.78);
      look.rim_alpha = 0, look.sunk = true;
      break;
    case kFocused: look.ring = true; break;
    case kDisabled:
      look.top = Greyed(Shade(look.top, 0.8), 0.85), look.bottom = Greyed(Shade(look.bottom, 0.85), 0.85);
      look.glyph = colour::kDim, look.rim_alpha = 0.05;
      break;
    case kAlternate:
      look.top = Shade(look.top, 1.14), look.bottom = Shade(look.bottom, 1.1), look.rim_alpha += 0.1;
      break;
    default: break;
  }
  return look;
}

// Keeps LookOf's ring, rim and sunk settings but swaps in a coral gradient shaded by state; a
// disabled button keeps the grey slate face.
Look CoralLook(int state) {
  Look look = LookOf(state, false);
  if (state == kDisabled) return look;
  const double factor = state == kPressed ? 0.8 : state == kAlternate ? 1.12 : 1;
  look.top = Shade(colour::kCoralTop, factor), look.bottom = Shade(colour::kCoralBottom, factor);
  look.glyph = 0xFFFFFF;
  return look;
}

void FillFace(cairo_t* cr, const Look& look, double y0, double y1) {
  if (look.sunk) SetVertical(cr, y0, look.bottom, y1, look.top);
  else SetVertical(cr, y0, look.top, y1, look.bottom);
  cairo_fill_preserve(cr);
  // A dark rim all round, then a light one along the top half.
  cairo_save(cr);
  // Clipping to the path keeps only the inner half of each 2-pixel stroke, so the rims stay inside
  // the shape and do not add edge pixels.
  cairo_clip_preserve(cr);
  cairo_set_line_width(cr, 2);
  SetColour(cr, colour::kEdge, 0.7);
  cairo_stroke_preserve(cr);
  if (look.rim_alpha > 0) {
    // The light rim fades out by mid-height, and the one-pixel downward shift puts it just inside
    // the dark rim along the top.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y0, 0, y0 + (y1 - y0) / 2);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, look.rim_alpha);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0);
    cairo_translate(cr, 0, 1);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    cairo_pattern_destroy(rim);
  }
  cairo_restore(cr);
}

// Same clipped stroke as FillFace: a 4-pixel stroke clipped to the path leaves a 2-pixel ring
// inside it.
void StrokeRing(cairo_t* cr, const Look& look) {
  if (!look.ring) return;
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_set_line_width(cr, 4);
  SetColour(cr, colour::kLemon, 0.9);
  cairo_stroke_preserve(cr);
  cairo_restore(cr);
}

namespace {

// A control's window takes its shape from each state's picture, so all of
// them must cover the same pixels. Layers drawn on a state (a ring, a glow)
// raise the faintest edge pixels above zero where state 0 has none, or the
// other way round; those pixels are taken from state 0.
void MatchSilhouette(const Surface& state, const Surface& normal) {
  // Both surfaces come from AddStates at one size, so one stride serves both. The flush before and
  // mark_dirty after bracket the direct pixel writes, as cairo requires.
  cairo_surface_flush(state.get());
  uint8_t* data = cairo_image_surface_get_data(state.get());
  const uint8_t* master = cairo_image_surface_get_data(normal.get());
  const int stride = cairo_image_surface_get_stride(state.get());
  for (int y = 0; y < Height(state); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
    const auto* master_row = reinterpret_cast<const uint32_t*>(master + size_t(y) * size_t(stride));
    // Only whether alpha is zero is compared. If state 0 has alpha 0 where this state has 3, the
    // pixel becomes state 0's transparent one; the reverse copies state 0's faint pixel in.
    for (int x = 0; x < Width(state); ++x)
      if ((row[x] >> 24 == 0) != (master_row[x] >> 24 == 0)) row[x] = master_row[x];
  }
  cairo_surface_mark_dirty(state.get());
}

}  // namespace

void AddStates(std::vector<Picture>& out, uint32_t number, int width, int height,
               const std::function<void(cairo_t*, int)>& paint) {
  // out[first] is this control's state-0 picture, pushed before any later state is matched. For
  // number 127, the pictures are 127, 1127, 2127, 3127 and 4127.
  const size_t first = out.size();
  for (int state = 0; state < kStates; ++state) {
    Picture picture;
    picture.number = StateNumber(number, state);
    picture.surface = Draw(width, height, [&](cairo_t* cr) { paint(cr, state); });
    if (state != kNormal) MatchSilhouette(picture.surface, out[first].surface);
    out.push_back(std::move(picture));
  }
}

}  // namespace art
