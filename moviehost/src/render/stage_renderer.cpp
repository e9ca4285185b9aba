#include "render/stage_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/device_font.h"
#include "engine/morph.h"
#include "render/bitmap_cache.h"
#include "render/coverage.h"
#include "render/filters.h"
#include "render/paint.h"
#include "render/stroke_outline.h"

namespace SWF::render {
namespace {

using engine::Clip;
using format::ColorTransform;
using format::Matrix;
using geometry::Geometry;
using geometry::PathCommand;
using geometry::StrokePath;

class Painter {
 public:
  Painter(cairo_t* cr, const engine::Stage& stage, DrawBudget& budget, const Matrix& toDevice, BitmapCache* cache)
      : cr_(cr), stage_(stage), budget_(budget), toDevice_(toDevice), cache_(cache) {
    // Drawings fill with the bitmaps scripts made, a movie's shapes with
    // the bitmaps of their own dictionary.
    bitmaps_ = [this](uint16_t id) {
      return dictionary_ ? engine::Stage::MovieBitmap(*dictionary_, id) : stage_.ScriptBitmap(id);
    };
  }

  // A level's root: what scripts drew on it, then its children, under the
  // colour transform scripts gave it.
  void Root(const Clip& root) {
    if (root.drawing) Drawn(*root.drawing, toDevice_, root.colorTransform, false);
    Children(root, toDevice_, root.colorTransform, false);
  }

 private:
  void Children(const Clip& clip, const Matrix& m, const ColorTransform& cx, bool mask) {
    std::vector<const Clip*> list;
    list.reserve(clip.children.size());
    for (const auto& [depth, child] : clip.children) list.push_back(child.get());
    Range(list, 0, list.size(), m, cx, mask);
  }

  // Draws list[begin, end) and returns where it stopped; a mask object takes
  // the objects up to its clip depth and shows them only inside its fills.
  // A mask inside another's range keeps its own: the objects it takes past
  // the outer range are drawn there, under both masks.
  size_t Range(const std::vector<const Clip*>& list, size_t begin, size_t end, const Matrix& m,
               const ColorTransform& cx, bool mask) {
    size_t i = begin;
    while (i < end) {
      const Clip& c = *list[i];
      if (!budget_.Spend(1)) return list.size();
      if (!c.clipDepth) {
        Object(c, m, cx, mask);
        ++i;
        continue;
      }
      size_t last = i + 1;
      while (last < list.size() && list[last]->depth <= c.clipDepth) ++last;
      if (!mask) {
        if (!budget_.SpendGroups(2)) return list.size();  // the content and its coverage
        cairo_push_group(cr_);
        last = Range(list, i + 1, last, m, cx, false);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        cairo_push_group(cr_);
        Object(c, m, cx, true);
        cairo_pattern_t* coverage = cairo_pop_group(cr_);
        cairo_set_source(cr_, content);
        cairo_mask(cr_, coverage);
        cairo_pattern_destroy(content);
        cairo_pattern_destroy(coverage);
      } else {
        // Inside a mask only coverage counts: the masked objects add nothing
        // beyond their own mask.
        last = Range(list, i + 1, last, m, cx, true);
      }
      i = last;
    }
    return i;
  }

  void Object(const Clip& c, const Matrix& parent, const ColorTransform& parentCx, bool mask) {
    if (!mask && stage_.MaskeeOf(c)) return;  // shows only as the other clip's mask
    const Clip* by = mask ? nullptr : stage_.MaskOf(c);
    if (!by) {
      Unmasked(c, parent, parentCx, mask);
      return;
    }
    // Masked by script: the clip shows only inside the fills of the mask,
    // which lies wherever it is on the display list.
    ThroughMask([&] { Unmasked(c, parent, parentCx, false); }, *by, toDevice_);
  }

  // Draws `content` only inside the fills of `mask`, whose parents (the
  // root's included) stand under `base`.
  template <typename Content>
  void ThroughMask(Content content, const Clip& mask, const Matrix& base) {
    if (!budget_.SpendGroups(2)) return;
    cairo_push_group(cr_);
    content();
    cairo_pattern_t* shown = cairo_pop_group(cr_);
    cairo_push_group(cr_);
    Matrix above;
    for (const Clip* p = mask.parent; p; p = p->parent) above = p->matrix * above;
    Unmasked(mask, base * above, ColorTransform{}, true);
    cairo_pattern_t* coverage = cairo_pop_group(cr_);
    cairo_set_source(cr_, shown);
    cairo_mask(cr_, coverage);
    cairo_pattern_destroy(shown);
    cairo_pattern_destroy(coverage);
  }

  void Unmasked(const Clip& c, const Matrix& parent, const ColorTransform& parentCx, bool mask) {
    if (!c.visible && !mask) return;
    const Matrix m = parent * c.matrix;
    const ColorTransform cx = parentCx * c.colorTransform;
    if (mask) {
      Content(c, m, cx, true);
      return;
    }
    Filtered(c, m, cx);
  }

  // Filters work on the pixels of the clip's bounds (axis-aligned on the
  // stage, widened by a blur's reach), transparent ones included; as in the
  // player, the region takes one pixel more past its right and bottom edges.
  // A clip cached as a bitmap goes the same way, without filters, and its
  // picture is kept for the next frames.
  void Filtered(const Clip& c, const Matrix& m, const ColorTransform& cx) {
    const bool cached = c.cacheAsBitmap && cache_ && c.filters.empty() && c.blend == format::BlendMode::Normal;
    if (c.filters.empty() && !cached) {
      Blended(c, m, cx);
      return;
    }
    const double scale = std::sqrt(std::fabs(toDevice_.a * toDevice_.d - toDevice_.b * toDevice_.c)) * 20;
    const auto box = DeviceBox(c);
    if (!box) return;
    const double reach = FilterReach(c.filters, scale);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    const int x0 = int(std::max(std::floor(box->x0 - reach), std::floor(cx0)));
    const int y0 = int(std::max(std::floor(box->y0 - reach), std::floor(cy0)));
    const int x1 = int(std::min(std::ceil(box->x1 + reach) + 1, std::ceil(cx1)));
    const int y1 = int(std::min(std::ceil(box->y1 + reach) + 1, std::ceil(cy1)));
    if (x1 <= x0 || y1 <= y0) return;
    const std::optional<uint64_t> key = cached ? CacheKey(c, m, cx, {x0, y0, x1, y1}) : std::nullopt;
    if (cached && !key) {
      Blended(c, m, cx);
      return;
    }
    if (key)
      if (cairo_surface_t* kept = cache_->Find(c.serial, *key)) {
        if (!budget_.Spend(DrawBudget::PixelUnits(double(x1 - x0) * (y1 - y0)))) return;
        cairo_set_source_surface(cr_, kept, 0, 0);
        cairo_paint(cr_);
        return;
      }
    if (!budget_.Spend(DrawBudget::PixelUnits(double(x1 - x0) * (y1 - y0)) * (1 + c.filters.size()))) return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_surface_set_device_offset(surface, -x0, -y0);
    cairo_t* inner = cairo_create(surface);
    cairo_set_antialias(inner, cairo_get_antialias(cr_));
    std::swap(cr_, inner);
    Blended(c, m, cx);
    std::swap(cr_, inner);
    cairo_destroy(inner);
    cairo_surface_flush(surface);
    ApplyFilters(cairo_image_surface_get_data(surface), x1 - x0, y1 - y0, cairo_image_surface_get_stride(surface),
                 c.filters, scale);
    cairo_surface_mark_dirty(surface);
    // A picture the budget cut short is not kept.
    if (key && !budget_.Exhausted()) cache_->Keep(c.serial, *key, surface);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_paint(cr_);
    cairo_surface_destroy(surface);
  }

  struct Box {
    double x0, y0, x1, y1;
  };
  // The device box of a clip on the stage, from its bounds in twips.
  std::optional<Box> DeviceBox(const Clip& c) const {
    const auto r = stage_.Bounds(c, engine::Stage::WorldMatrix(c));
    if (!r) return std::nullopt;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (double x : {double(r->xmin), double(r->xmax)})
      for (double y : {double(r->ymin), double(r->ymax)}) {
        const double dx = toDevice_.a * x + toDevice_.c * y + toDevice_.tx;
        const double dy = toDevice_.b * x + toDevice_.d * y + toDevice_.ty;
        x0 = std::min(x0, dx), y0 = std::min(y0, dy), x1 = std::max(x1, dx), y1 = std::max(y1, dy);
      }
    return Box{x0, y0, x1, y1};
  }

 public:
  // A clip as BitmapData.draw takes it: its content under `m` and `cx`
  // alone, its own transform, colour transform and visibility left out.
  // A clip that masks another draws nothing; one masked by script keeps its
  // mask, placed as it stands to the clip on the stage.
  void Alone(const Clip& c, const Matrix& m, const ColorTransform& cx) {
    if (stage_.MaskeeOf(c)) return;
    const Clip* by = stage_.MaskOf(c);
    if (!by) {
      Content(c, m, cx, false);
      return;
    }
    // The stage, as seen from the clip's own coordinates.
    const Matrix world = engine::Stage::WorldMatrix(c);
    const double det = world.a * world.d - world.b * world.c;
    if (!(std::fabs(det) >= 1e-12)) return;
    const Matrix inverse{world.d / det,
                         -world.b / det,
                         -world.c / det,
                         world.a / det,
                         (world.c * world.ty - world.d * world.tx) / det,
                         (world.b * world.tx - world.a * world.ty) / det};
    ThroughMask([&] { Content(c, m, cx, false); }, *by, m * inverse);
  }

  // The Flash Player's focus rectangle: three pixels of yellow inside the
  // focused clip's bounds, over everything else. Its level edges lie on the
  // nearest fifteenth of a pixel, where the player's sample lines put them
  // (see Coverage); upright ones stay where the bounds are.
  void FocusRect() {
    const Clip* focus = stage_.Focus();
    if (!focus || !focus->parent) return;
    if (!focus->focusRect.value_or(stage_.Root().focusRect.value_or(true))) return;
    const auto box = DeviceBox(*focus);
    if (!box || box->x1 - box->x0 < 3 || box->y1 - box->y0 < 3) return;
    const double y0 = std::round(box->y0 * 15) / 15, y1 = std::round(box->y1 * 15) / 15;
    cairo_rectangle(cr_, box->x0 + 1.5, y0 + 1.5, box->x1 - box->x0 - 3, y1 - y0 - 3);
    cairo_set_source_rgb(cr_, 1, 1, 0);
    cairo_set_line_width(cr_, 3);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr_);
  }

 private:
  void Blended(const Clip& c, const Matrix& m, const ColorTransform& cx) {
    const auto blend = c.blend;
    if (blend == format::BlendMode::Normal) {
      Content(c, m, cx, false);
      return;
    }
    if (!budget_.SpendGroups(1)) return;
    cairo_push_group(cr_);
    Content(c, m, cx, false);
    cairo_pattern_t* group = cairo_pop_group(cr_);
    cairo_set_source(cr_, group);
    switch (blend) {
      case format::BlendMode::Invert: {
        // The colours under the object turn to their opposites where it covers.
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
        cairo_mask(cr_, group);
        break;
      }
      case format::BlendMode::Subtract:
        // d - s: invert, add, invert back (exact on opaque pixels).
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
        cairo_paint(cr_);
        cairo_set_source(cr_, group);
        cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);
        cairo_paint(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_set_operator(cr_, CAIRO_OPERATOR_DIFFERENCE);
        cairo_paint(cr_);
        break;
      default: cairo_set_operator(cr_, Operator(blend)); cairo_paint(cr_);
    }
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_pattern_destroy(group);
  }

  static cairo_operator_t Operator(format::BlendMode b) {
    switch (b) {
      case format::BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
      case format::BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
      case format::BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
      case format::BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
      case format::BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
      case format::BlendMode::Add: return CAIRO_OPERATOR_ADD;
      case format::BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
      case format::BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
      case format::BlendMode::Alpha: return CAIRO_OPERATOR_DEST_IN;
      case format::BlendMode::Erase: return CAIRO_OPERATOR_DEST_OUT;
      default: return CAIRO_OPERATOR_OVER;
    }
  }

  void Drawn(const engine::Drawing& d, const Matrix& m, const ColorTransform& cx, bool mask) {
    dictionary_ = nullptr;
    Shape(d.Shape(), d.Geometry(), m, cx, mask);
  }

  void Content(const Clip& c, const Matrix& m, const ColorTransform& cx, bool mask) {
    if (c.drawing) Drawn(*c.drawing, m, cx, mask);
    if (c.IsSprite() || (c.character && std::holds_alternative<engine::ButtonCharacter>(*c.character))) {
      Children(c, m, cx, mask);
      return;
    }
    if (c.field) {
      Field(*c.field, *c.movie, m, cx, mask);
      return;
    }
    if (!c.character) return;
    dictionary_ = c.movie;
    if (const auto* shape = std::get_if<engine::ShapeCharacter>(c.character.get())) {
      Shape(shape->shape, shape->geometry, m, cx, mask);
    } else if (const auto* morph = std::get_if<engine::MorphCharacter>(c.character.get())) {
      if (!c.morph || c.morph->ratio != c.ratio) {
        if (!budget_.Spend(morph->tag.startEdges.size())) return;
        auto frame = std::make_shared<engine::MorphFrame>();
        frame->ratio = c.ratio;
        frame->shape = engine::MorphShapeAt(morph->tag, c.ratio / 65535.0);
        frame->geometry = geometry::BuildGeometry(frame->shape);
        c.morph = std::move(frame);
      }
      Shape(c.morph->shape, c.morph->geometry, m, cx, mask);
    } else if (const auto* text = std::get_if<engine::TextCharacter>(c.character.get())) {
      Text(text->tag, *c.movie, m, cx);
    }
  }

  // Pays for a path: false, drawing nothing, once the budget is spent. A
  // fill's path (no pen) goes to the coverage for Fill, with the contours
  // left open closed; a line's widens every edge by `pen` pixels, and
  // Stroke outlines it.
  bool Path(const std::vector<PathCommand>& commands, const Matrix& m, double pen = 0) {
    coverage_.Clear();
    // Commands are paid before the path is built, so a path far too large
    // costs nothing to refuse.
    if (!budget_.Spend(commands.size())) return false;
    auto x = [&m](format::Point p) { return m.a * p.x + m.c * p.y + m.tx; };
    auto y = [&m](format::Point p) { return m.b * p.x + m.d * p.y + m.ty; };
    const bool fill = pen == 0;
    bool open = false;
    double sx = 0, sy = 0;  // where the contour began
    double px = 0, py = 0;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    uint64_t rows = 0;
    for (const auto& cmd : commands) {
      const double tx = x(cmd.to), ty = y(cmd.to);
      x0 = std::min(x0, tx), y0 = std::min(y0, ty), x1 = std::max(x1, tx), y1 = std::max(y1, ty);
      switch (cmd.op) {
        case PathCommand::Op::Move:
          if (fill && open) coverage_.Line(px, py, sx, sy);
          sx = tx, sy = ty, open = true;
          break;
        case PathCommand::Op::Line:
          if (fill) coverage_.Line(px, py, tx, ty);
          rows += budget_.Rows(std::min(py, ty) - pen, std::max(py, ty) + pen);
          break;
        case PathCommand::Op::Quad: {
          const double qx = x(cmd.control), qy = y(cmd.control);
          if (fill) coverage_.Quad(px, py, qx, qy, tx, ty);
          rows += budget_.Rows(std::min({py, qy, ty}) - pen, std::max({py, qy, ty}) + pen);
          break;
        }
      }
      px = tx;
      py = ty;
    }
    if (fill && open) coverage_.Line(px, py, sx, sy);
    if (!budget_.Spend(rows + budget_.BoxUnits(x0 - pen, y0 - pen, x1 + pen, y1 + pen))) {
      coverage_.Clear();
      return false;
    }
    return true;
  }

  // A bitmap source may be copied under a colour transform or filtered
  // whole: it costs its pixels.
  bool PaySource(const format::FillStyle& fill) {
    if (fill.kind != format::FillStyle::Kind::Bitmap) return true;
    const engine::Bitmap* b = bitmaps_(fill.bitmapId);
    return budget_.Spend(b ? DrawBudget::PixelUnits(double(b->width) * b->height) : 1);
  }

  void Shape(const format::Shape& shape, const Geometry& g, const Matrix& m, const ColorTransform& cx, bool mask) {
    for (size_t l = 0; l < g.layers.size() && l < shape.layers.size(); ++l) {
      const auto& styles = shape.layers[l];
      for (const auto& fill : g.layers[l].fills) {
        if (mask) {
          cairo_set_source_rgba(cr_, 0, 0, 0, 1);
        } else {
          if (!PaySource(styles.fills[fill.style])) return;
          if (!SetFillSource(cr_, styles.fills[fill.style], m, cx, bitmaps_)) continue;
        }
        if (!Path(fill.commands, m)) return;
        coverage_.Fill(cr_, g.nonZero);
      }
      if (mask) continue;  // masks use their fills only
      for (const auto& stroke : g.layers[l].strokes) Stroke(styles.lines[stroke.style], stroke, m, cx);
    }
  }

  void Stroke(const format::LineStyle& line, const StrokePath& path, const Matrix& m, const ColorTransform& cx) {
    if (line.hasFill) {
      if (!PaySource(line.fill) || !SetFillSource(cr_, line.fill, m, cx, bitmaps_)) return;
    } else {
      const auto c = cx.Apply(line.color);
      cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    }
    // The pen is scaled by the transform but never thinner than a pixel.
    const double sx = std::fabs(m.a + m.c), sy = std::fabs(m.b + m.d);
    const double scale = std::sqrt((sx * sx + sy * sy) / 2);
    const double wanted = std::max(line.width * scale, 1.0);
    const double width = std::isfinite(wanted) ? std::min(wanted, 1e5) : 1.0;
    if (!Path(path.commands, m, width)) return;
    // The outline of each line, filled. The player's lines lie half a pixel
    // and half a sample line (see Coverage) right of and below where the
    // shape puts them, which keeps odd widths on whole pixels.
    constexpr double kShift = 0.5 + 0.5 / 15;
    auto x = [&m](double px, double py) { return m.a * px + m.c * py + m.tx + kShift; };
    auto y = [&m](double px, double py) { return m.b * px + m.d * py + m.ty + kShift; };
    coverage_.Clear();
    const bool closed = path.closed && !line.noClose;
    points_.clear();
    for (const auto& cmd : path.commands) {
      const DevicePoint to{x(cmd.to.x, cmd.to.y), y(cmd.to.x, cmd.to.y)};
      if (cmd.op == PathCommand::Op::Move) {
        if (!points_.empty()) StrokeOutline(points_, closed, width / 2, line, coverage_);
        points_.clear();
      } else if (cmd.op == PathCommand::Op::Quad && !points_.empty()) {
        const DevicePoint from = points_.back(), c{x(cmd.control.x, cmd.control.y), y(cmd.control.x, cmd.control.y)};
        const int n = QuadPieces(from.x, from.y, c.x, c.y, to.x, to.y);
        for (int i = 1; i < n; ++i) {
          const double t = double(i) / n, u = 1 - t;
          points_.push_back(
              {u * u * from.x + 2 * u * t * c.x + t * t * to.x, u * u * from.y + 2 * u * t * c.y + t * t * to.y});
        }
      }
      points_.push_back(to);
    }
    if (!points_.empty()) StrokeOutline(points_, closed, width / 2, line, coverage_);
    coverage_.Fill(cr_, true, true);
  }

  void Text(const format::TextTag& text, const engine::MovieData& movie, const Matrix& m, const ColorTransform& cx) {
    const Matrix base = m * text.matrix;
    for (const auto& run : text.runs) {
      auto it = movie.characters.find(run.fontId);
      if (it == movie.characters.end()) continue;
      const auto* font = std::get_if<engine::FontCharacter>(it->second.get());
      if (!font) continue;
      const auto color = cx.Apply(run.color);
      cairo_set_source_rgba(cr_, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
      const double scale = run.height / font->emSquare;
      double x = run.x;
      for (const auto& glyph : run.glyphs) {
        if (glyph.index < font->glyphs.size()) {
          const Matrix place = base * Matrix{scale, 0, 0, scale, x, double(run.y)};
          for (const auto& layer : font->glyphs[glyph.index].layers)
            for (const auto& fill : layer.fills) {
              if (!Path(fill.commands, place)) return;
              coverage_.Fill(cr_, true);
            }
        }
        x += glyph.advance;
      }
    }
  }

  // A text field: background, text clipped to its room inside the gutter,
  // border. Boxes that stay upright are put on whole pixels, as the player
  // does: the background covers the box's pixels and the border is a
  // one-pixel line on its edges at any scale, the right and bottom one just
  // outside. A field of device text is drawn as the player draws one: not at
  // all when its box is turned inside out (mirrored across or upside down),
  // and opaque whatever the alpha of its colour transform.
  void Field(const engine::TextField& f, const engine::MovieData& movie, const Matrix& m, const ColorTransform& cx,
             bool mask) {
    const double xScale = std::hypot(m.a, m.b) * 20, yScale = std::hypot(m.c, m.d) * 20;
    const auto& laid = f.Laid(movie, xScale, yScale);
    const auto& b = laid.box;
    if (!budget_.Spend(1 + laid.lines.size())) return;
    const bool device = !laid.font;
    if (device) {
      const double w = b.xmax - b.xmin, h = b.ymax - b.ymin;
      if (m.a * w + m.c * h < 0 || m.b * w + m.d * h < 0) return;
    }
    // The box, or the text's room inside its gutter.
    auto quad = [&](bool line, double inset = 0) {
      cairo_new_path(cr_);
      const double bx0 = b.xmin + inset, bx1 = std::max(bx0, b.xmax - inset);
      const double by0 = b.ymin + inset, by1 = std::max(by0, b.ymax - inset);
      if (m.b == 0 && m.c == 0) {
        double x0 = std::round(m.a * bx0 + m.tx), x1 = std::round(m.a * bx1 + m.tx);
        double y0 = std::round(m.d * by0 + m.ty), y1 = std::round(m.d * by1 + m.ty);
        if (x1 < x0) std::swap(x0, x1);
        if (y1 < y0) std::swap(y0, y1);
        const double half = line ? 0.5 : 0;
        cairo_rectangle(cr_, x0 + half, y0 + half, x1 - x0, y1 - y0);
        return;
      }
      const double xs[4] = {bx0, bx1, bx1, bx0};
      const double ys[4] = {by0, by0, by1, by1};
      for (int i = 0; i < 4; ++i)
        cairo_line_to(cr_, m.a * xs[i] + m.c * ys[i] + m.tx, m.b * xs[i] + m.d * ys[i] + m.ty);
      cairo_close_path(cr_);
    };
    auto source = [&](format::Rgba c) {
      if (mask) {
        c = {0, 0, 0, 255};
      } else {
        c = cx.Apply(c);
        if (device) c.a = 255;
      }
      cairo_set_source_rgba(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
    };
    // As a mask a field counts only with the glyphs of an embedded font:
    // device text, background and border leave nothing to show through.
    if (mask && !laid.font) return;
    if (f.background && !mask) {
      source(f.backgroundColor);
      quad(false);
      cairo_fill(cr_);
    }
    if (!laid.lines.empty()) {
      cairo_save(cr_);
      quad(false, engine::TextField::kGutter);
      cairo_clip(cr_);
      source(f.format.color);
      if (laid.font) {
        EmbeddedText(laid, *laid.font, f.format, m);
      } else if (laid.device) {
        DeviceText(laid, m);
      }
      cairo_restore(cr_);
    }
    if (f.border && !mask) {
      source(f.borderColor);
      quad(true);
      cairo_set_line_width(cr_, 1);
      cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
      cairo_stroke(cr_);
    }
  }

  void EmbeddedText(const engine::TextField::Layout& laid, const engine::FontCharacter& font,
                    const engine::TextFormat& format, const Matrix& m) {
    const double scale = format.size * 20 / font.emSquare;
    for (const auto& line : laid.lines)
      for (const auto& g : line.glyphs) {
        if (g.code >= font.glyphs.size()) continue;
        const Matrix place = m * Matrix{scale, 0, 0, scale, laid.box.xmin + g.x, laid.box.ymin + line.baseline};
        for (const auto& layer : font.glyphs[g.code].layers)
          for (const auto& fill : layer.fills) {
            if (!Path(fill.commands, place)) return;
            coverage_.Fill(cr_, true);
          }
      }
  }

  // Device text: each glyph's coverage from the hinted font at the size it
  // shows at, never stretched nor turned, its pen on a whole pixel of the
  // stage. The box's corner is put on its pixel first, as the box is.
  void DeviceText(const engine::TextField::Layout& laid, const Matrix& m) {
    size_t count = 0;
    for (const auto& line : laid.lines) count += line.glyphs.size();
    if (!budget_.Spend(count * 16)) return;
    engine::DeviceFont& font = *laid.device;
    const double x0 = std::round(m.a * laid.box.xmin + m.c * laid.box.ymin + m.tx);
    const double y0 = std::round(m.b * laid.box.xmin + m.d * laid.box.ymin + m.ty);
    for (const auto& line : laid.lines)
      for (const auto& g : line.glyphs) {
        const auto glyph = font.Get(g.code, laid.pixels);
        if (glyph->coverage.empty()) continue;
        const double x = x0 + std::round(m.a * g.x + m.c * line.baseline) + glyph->left;
        const double y = y0 + std::round(m.b * g.x + m.d * line.baseline) - glyph->top;
        cairo_surface_t* coverage = cairo_image_surface_create_for_data(
            const_cast<uint8_t*>(glyph->coverage.data()), CAIRO_FORMAT_A8, glyph->width, glyph->height, glyph->stride);
        cairo_mask_surface(cr_, coverage, x, y);
        cairo_surface_destroy(coverage);
      }
  }

  cairo_t* cr_;
  const engine::Stage& stage_;
  DrawBudget& budget_;
  const Matrix toDevice_;
  BitmapCache* cache_;
  BitmapLookup bitmaps_;
  Coverage coverage_;
  std::vector<DevicePoint> points_;                // of the line being stroked
  const engine::MovieData* dictionary_ = nullptr;  // of the shape being drawn; null for drawings
};

}  // namespace

void DrawClipInto(const engine::Stage& stage, const engine::Clip& clip, engine::Bitmap& target,
                  const format::Matrix& toPixels, const format::ColorTransform& cx,
                  const std::optional<format::Rect>& area, DrawBudget& budget) {
  if (target.pixels.empty()) return;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(target.pixels.data()), CAIRO_FORMAT_ARGB32,
                                          target.width, target.height, target.width * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  if (area) {
    cairo_rectangle(cr, area->xmin, area->ymin, double(area->xmax) - area->xmin, double(area->ymax) - area->ymin);
    cairo_clip(cr);
  }
  Painter(cr, stage, budget, toPixels, nullptr).Alone(clip, toPixels, cx);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

void DrawStage(cairo_t* cr, const engine::Stage& stage, const Matrix& toDevice, DrawBudget& budget,
               BitmapCache* cache) {
  const auto& r = stage.Data().stage;
  cairo_save(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
  // What lies outside the stage is not drawn.
  const double x0 = toDevice.a * r.xmin + toDevice.tx, y0 = toDevice.d * r.ymin + toDevice.ty;
  const double x1 = toDevice.a * r.xmax + toDevice.tx, y1 = toDevice.d * r.ymax + toDevice.ty;
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_clip(cr);
  Painter painter(cr, stage, budget, toDevice, cache);
  painter.Root(stage.Root());
  for (const auto& [n, level] : stage.Levels()) painter.Root(*level);
  painter.FocusRect();
  cairo_restore(cr);
}

}  // namespace SWF::render
