#include "engine/text_field.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "engine/characters.h"
#include "platform/utf.h"

namespace SWF::engine {
namespace {

constexpr double kGutter = 40;  // twips between the box and the text

// Advances and vertical metrics in twips for one format.
class Metrics {
 public:
  Metrics(const TextFormat& f, const FontCharacter* font) : font_(font), size_(f.size * 20) {
    if (font_) {
      const double k = size_ / font_->emSquare;
      ascent_ = font_->hasLayout ? font_->ascent * k : size_ * 0.9;
      descent_ = font_->hasLayout ? font_->descent * k : size_ * 0.2;
      return;
    }
    cairo_font_face_t* face = cairo_toy_font_face_create(TextField::DeviceFamily(f.font).c_str(),
                                                         f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                                         f.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size, ctm;
    cairo_matrix_init_scale(&size, size_, size_);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    scaled_ = cairo_scaled_font_create(face, &size, &ctm, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    cairo_font_extents_t e;
    cairo_scaled_font_extents(scaled_, &e);
    ascent_ = e.ascent;
    descent_ = e.descent;
  }
  ~Metrics() {
    if (scaled_) cairo_scaled_font_destroy(scaled_);
  }
  Metrics(const Metrics&) = delete;
  Metrics& operator=(const Metrics&) = delete;

  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }

  // The glyph for a character and its advance; false when the embedded font
  // lacks it.
  bool Glyph(wchar_t ch, uint32_t& code, double& advance) {
    if (font_) {
      const auto it = std::find(font_->codes.begin(), font_->codes.end(), uint16_t(ch));
      if (it == font_->codes.end()) return false;
      code = uint32_t(it - font_->codes.begin());
      advance = code < font_->advances.size() ? font_->advances[code] * size_ / font_->emSquare : size_ * 0.5;
      return true;
    }
    code = uint32_t(ch);
    const std::string utf8 = platform::ToUtf8(std::wstring_view(&ch, 1));
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(scaled_, utf8.c_str(), &e);
    advance = e.x_advance;
    return true;
  }

 private:
  const FontCharacter* font_;
  double size_;
  cairo_scaled_font_t* scaled_ = nullptr;
  double ascent_ = 0, descent_ = 0;
};

const FontCharacter* EmbeddedFont(const TextField& field, const MovieData& movie) {
  if (!field.embedFonts || !field.format.fontId) return nullptr;
  auto it = movie.characters.find(field.format.fontId);
  if (it == movie.characters.end()) return nullptr;
  const auto* font = std::get_if<FontCharacter>(it->second.get());
  return font && !font->codes.empty() ? font : nullptr;
}

bool SameFormat(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.align == b.align &&
         a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin && a.indent == b.indent &&
         a.leading == b.leading && a.fontId == b.fontId;
}

}  // namespace

std::string TextField::DeviceFamily(const std::string& font) {
  if (font == "_sans") return "sans-serif";
  if (font == "_serif") return "serif";
  if (font == "_typewriter") return "monospace";
  return font;
}

struct TextField::Cache {
  // What the layout was made from; colours and the border do not move text.
  format::Rect bounds;
  std::string text;
  TextFormat format;
  bool wordWrap = false, multiline = false, embedFonts = false;
  AutoSize autoSize = AutoSize::None;
  Layout layout;

  bool Matches(const TextField& f) const {
    return bounds.xmin == f.bounds.xmin && bounds.xmax == f.bounds.xmax && bounds.ymin == f.bounds.ymin &&
           bounds.ymax == f.bounds.ymax && text == f.text && SameFormat(format, f.format) && wordWrap == f.wordWrap &&
           multiline == f.multiline && embedFonts == f.embedFonts && autoSize == f.autoSize;
  }
};

TextField TextField::FromTag(const format::EditTextTag& tag, const MovieData& movie) {
  TextField f;
  f.bounds = tag.bounds;
  f.text = tag.text;
  f.wordWrap = tag.wordWrap;
  f.multiline = tag.multiline;
  f.html = tag.html;
  f.border = f.background = tag.border;
  f.embedFonts = tag.useOutlines;
  f.autoSize = tag.autoSize ? AutoSize::Left : AutoSize::None;
  f.variable = tag.variable;
  f.format.size = tag.fontHeight / 20.0;
  f.format.color = tag.color;
  f.format.align = TextFormat::Align(tag.align);
  f.format.leftMargin = tag.leftMargin / 20.0;
  f.format.rightMargin = tag.rightMargin / 20.0;
  f.format.indent = tag.indent / 20.0;
  f.format.leading = tag.leading / 20.0;
  if (tag.fontId) {
    f.format.fontId = *tag.fontId;
    auto it = movie.characters.find(*tag.fontId);
    if (it != movie.characters.end())
      if (const auto* font = std::get_if<FontCharacter>(it->second.get()); font && !font->name.empty())
        f.format.font = font->name;
  }
  return f;
}

const TextField::Layout& TextField::Laid(const MovieData& movie) const {
  if (cache_ && cache_->Matches(*this)) return cache_->layout;
  auto cache = std::make_shared<Cache>();
  cache->bounds = bounds;
  cache->text = text;
  cache->format = format;
  cache->wordWrap = wordWrap;
  cache->multiline = multiline;
  cache->embedFonts = embedFonts;
  cache->autoSize = autoSize;

  Layout& out = cache->layout;
  out.font = EmbeddedFont(*this, movie);
  Metrics metrics(format, out.font);
  const double left = kGutter + format.leftMargin * 20, right = format.rightMargin * 20 + kGutter;
  const double room = double(bounds.xmax - bounds.xmin) - left - right;
  const double lineHeight = metrics.Ascent() + metrics.Descent() + format.leading * 20;

  // Lines by the breaks in the text, then, with wordWrap, by the room:
  // a word that does not fit moves to the next line whole, unless it is the
  // line's only word.
  std::vector<Line> lines(1);
  auto width = [](const std::vector<Glyph>& glyphs) {
    size_t end = glyphs.size();
    while (end > 0 && glyphs[end - 1].space) --end;
    return end ? glyphs[end - 1].x + glyphs[end - 1].advance : 0.0;
  };
  const std::wstring chars = platform::ToWide(text);
  for (size_t i = 0; i < chars.size(); ++i) {
    const wchar_t ch = chars[i];
    if (ch == L'\r' || ch == L'\n') {
      if (ch == L'\r' && i + 1 < chars.size() && chars[i + 1] == L'\n') ++i;
      lines.emplace_back();
      continue;
    }
    Glyph g;
    g.space = ch == L' ';
    if (!metrics.Glyph(ch, g.code, g.advance)) continue;
    std::vector<Glyph>* glyphs = &lines.back().glyphs;
    double x = glyphs->empty() ? 0 : glyphs->back().x + glyphs->back().advance;
    if (wordWrap && !g.space && !glyphs->empty() && x + g.advance > room) {
      size_t wordStart = glyphs->size();
      while (wordStart > 0 && !(*glyphs)[wordStart - 1].space) --wordStart;
      std::vector<Glyph> word;
      if (wordStart > 0) {
        word.assign(glyphs->begin() + long(wordStart), glyphs->end());
        glyphs->resize(wordStart);
      }
      lines.emplace_back();
      glyphs = &lines.back().glyphs;
      x = 0;
      for (Glyph w : word) {
        w.x = x;
        x += w.advance;
        glyphs->push_back(w);
      }
    }
    g.x = x;
    glyphs->push_back(g);
  }
  for (Line& line : lines) line.width = width(line.glyphs);

  double textWidth = 0;
  for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
  const double textHeight = lines.size() * lineHeight - format.leading * 20;
  out.textWidth = textWidth;
  out.textHeight = text.empty() ? 0 : textHeight;

  out.box = bounds;
  if (autoSize != AutoSize::None) {
    if (!wordWrap) {
      const double width = textWidth + left + right;
      const double old = bounds.xmax - bounds.xmin;
      const double shift = autoSize == AutoSize::Center  ? (old - width) / 2
                           : autoSize == AutoSize::Right ? old - width
                                                         : 0;
      out.box.xmin = int32_t(std::lround(bounds.xmin + shift));
      out.box.xmax = int32_t(std::lround(bounds.xmin + shift + width));
    }
    out.box.ymax = int32_t(std::lround(bounds.ymin + out.textHeight + 2 * kGutter));
  }

  const double inner = double(out.box.xmax - out.box.xmin) - left - right;
  double baseline = kGutter + metrics.Ascent();
  for (Line& line : lines) {
    double x = left;
    if (format.align == TextFormat::Align::Center) x += (inner - line.width) / 2;
    if (format.align == TextFormat::Align::Right) x += inner - line.width;
    for (Glyph& g : line.glyphs) g.x += x;
    line.baseline = baseline;
    baseline += lineHeight;
  }
  out.lines = std::move(lines);
  cache_ = std::move(cache);
  return cache_->layout;
}

}  // namespace SWF::engine
