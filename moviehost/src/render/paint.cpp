#include "render/paint.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace SWF::render {
namespace {

using format::FillStyle;

void SetColor(cairo_t* cr, format::Rgba c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

bool SetPatternMatrix(cairo_pattern_t* pattern, const format::Matrix& m) {
  cairo_matrix_t cm;
  cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
  const double det = m.a * m.d - m.b * m.c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12 || cairo_matrix_invert(&cm) != CAIRO_STATUS_SUCCESS) return false;
  cairo_pattern_set_matrix(pattern, &cm);
  return true;
}

// A copy of a bitmap with a colour transform applied to every pixel.
struct TransformedBitmap {
  std::vector<uint32_t> pixels;
};

std::shared_ptr<TransformedBitmap> Transform(const engine::Bitmap& b, const format::ColorTransform& cx) {
  auto out = std::make_shared<TransformedBitmap>();
  out->pixels.resize(b.pixels.size());
  for (size_t i = 0; i < b.pixels.size(); ++i) {
    const uint32_t p = b.pixels[i];
    const uint32_t a = p >> 24;
    // Fully transparent pixels stay so: the player's add terms do not
    // make the empty parts of a bitmap appear.
    if (a == 0) {
      out->pixels[i] = 0;
      continue;
    }
    format::Rgba c{0, 0, 0, uint8_t(a)};
    if (a) {
      c.r = uint8_t(std::min<uint32_t>(255, ((p >> 16) & 255) * 255 / a));
      c.g = uint8_t(std::min<uint32_t>(255, ((p >> 8) & 255) * 255 / a));
      c.b = uint8_t(std::min<uint32_t>(255, (p & 255) * 255 / a));
    }
    c = cx.Apply(c);
    out->pixels[i] = uint32_t(c.a) << 24 | uint32_t((c.r * c.a + 127) / 255) << 16 |
                     uint32_t((c.g * c.a + 127) / 255) << 8 | uint32_t((c.b * c.a + 127) / 255);
  }
  return out;
}

void ReleaseTransformed(void* data) { delete static_cast<std::shared_ptr<TransformedBitmap>*>(data); }

const cairo_user_data_key_t kTransformedKey{};

}  // namespace

bool SetFillSource(cairo_t* cr, const FillStyle& fill, const format::Matrix& toDevice, const format::ColorTransform& cx,
                   const BitmapLookup& bitmaps) {
  switch (fill.kind) {
    case FillStyle::Kind::Solid: SetColor(cr, cx.Apply(fill.color)); return true;
    case FillStyle::Kind::Linear:
    case FillStyle::Kind::Radial:
    case FillStyle::Kind::Focal: {
      const auto& stops = fill.gradient.stops;
      if (stops.empty()) {
        // The player paints a gradient without stops black.
        SetColor(cr, cx.Apply({0, 0, 0, 255}));
        return true;
      }
      // The square (16384 twips either side) as a unit one, its size moved into
      // the matrix: the pattern's inverse then holds small numbers, which the
      // rasteriser's fixed-point transforms keep where large ones overflow.
      cairo_pattern_t* p =
          fill.kind == FillStyle::Kind::Linear ? cairo_pattern_create_linear(-1, 0, 1, 0)
          : fill.kind == FillStyle::Kind::Radial
              ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 1)
              : cairo_pattern_create_radial(std::clamp(fill.gradient.focal, -0.98, 0.98), 0, 0, 0, 0, 1);
      // Ratios never run backwards: a lower one is raised to the one before.
      // One position holds at most two stops (a hard edge); the player
      // ignores any further ones.
      int previous = -1, atPosition = 0;
      for (const auto& s : stops) {
        const int ratio = std::max<int>(s.ratio, previous);
        atPosition = ratio == previous ? atPosition + 1 : 1;
        previous = ratio;
        if (atPosition > 2) continue;
        const auto c = cx.Apply(s.color);
        cairo_pattern_add_color_stop_rgba(p, ratio / 255.0, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
      }
      cairo_pattern_set_extend(p, fill.gradient.spread == 1   ? CAIRO_EXTEND_REFLECT
                                  : fill.gradient.spread == 2 ? CAIRO_EXTEND_REPEAT
                                                              : CAIRO_EXTEND_PAD);
      const bool ok = SetPatternMatrix(p, toDevice * fill.matrix * format::Matrix{16384, 0, 0, 16384, 0, 0});
      if (ok) cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return ok;
    }
    case FillStyle::Kind::Bitmap: {
      const engine::Bitmap* b = bitmaps(fill.bitmapId);
      if (!b || b->pixels.empty()) return false;
      const bool plain = cx.Identity();
      std::shared_ptr<TransformedBitmap> copy;
      if (!plain) copy = Transform(*b, cx);
      auto* data =
          reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(plain ? b->pixels.data() : copy->pixels.data()));
      cairo_surface_t* s =
          cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, b->width, b->height, b->width * 4);
      if (copy)
        cairo_surface_set_user_data(s, &kTransformedKey, new std::shared_ptr<TransformedBitmap>(copy),
                                    ReleaseTransformed);
      cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
      cairo_surface_destroy(s);
      cairo_pattern_set_extend(p, fill.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
      cairo_pattern_set_filter(p, fill.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
      const bool ok = SetPatternMatrix(p, toDevice * fill.matrix);
      if (ok) cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return ok;
    }
  }
  return false;
}

}  // namespace SWF::render
