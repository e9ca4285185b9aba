/*
 * Lays out a text field's text as lines of positioned glyphs. Metrics supplies advances, ascent
 * and descent for one format, either from an embedded font character or from a device font hinted
 * at the field's stage pixel size. Laid records every property the layout depends on in a Cache,
 * together with the two scales. It then splits the text at line breaks and, with wordWrap, by the
 * room between the gutters, sizes the box for autoSize, and gives each line its baseline and
 * alignment offset, dropping lines below the box. A later call with the same properties and scales
 * returns the cached layout.
 */
#include "engine/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/characters.h"
#include "engine/device_font.h"
#include "platform/utf.h"

namespace SWF::engine {
namespace {

// Advances and vertical metrics in twips of the field for one format:
// an embedded font's from its layout, a device font's from its hinted
// glyphs at the size the field shows at, so whole stage pixels.
class Metrics {
 public:
  // size_ is the format's pixel size in twips; an embedded font scales its em-square units by k,
  // so size 12 with emSquare 1024 gives 240 twips and k 0.234375.
  Metrics(const TextFormat& f, const FontCharacter* font, double xScale, double yScale)
      : font_(font), size_(f.size * 20), xScale_(xScale) {
    if (font_) {
      const double k = size_ / font_->emSquare;
      ascent_ = font_->hasLayout ? font_->ascent * k : size_ * 0.9;
      descent_ = font_->hasLayout ? font_->descent * k : size_ * 0.2;
      return;
    }
    // Device metrics are read at the pixel size the text shows at on the stage, then divided back
    // by yScale. With size 12 and yScale 2, Pixels(24) is asked for, and each stage pixel counts
    // 10 twips of the field.
    device_ = DeviceFont::Find(TextField::DeviceFamily(f.font), f.bold, f.italic);
    pixels_ = DeviceFont::Pixels(f.size * yScale);
    const double down = 20 / yScale;
    // Without an installed device font, ascent and descent fall back to 0.9 and 0.2 of the size.
    ascent_ = device_ ? device_->Ascent(pixels_) * down : size_ * 0.9;
    descent_ = device_ ? device_->Descent(pixels_) * down : size_ * 0.2;
  }

  double Ascent() const { return ascent_; }
  double Descent() const { return descent_; }
  const std::shared_ptr<DeviceFont>& Device() const { return device_; }
  int Pixels() const { return pixels_; }

  // The glyph for a character and its advance; false when the embedded font
  // lacks it.
  bool Glyph(wchar_t ch, uint32_t& code, double& advance) {
    if (font_) {
      // A linear search of the font's codes: the position found is the glyph index, and a missing
      // advance counts as half the size.
      const auto it = std::find(font_->codes.begin(), font_->codes.end(), uint16_t(ch));
      if (it == font_->codes.end()) return false;
      code = uint32_t(it - font_->codes.begin());
      advance = code < font_->advances.size() ? font_->advances[code] * size_ / font_->emSquare : size_ * 0.5;
      return true;
    }
    // For device text the code is the character itself, and its advance is converted from stage
    // pixels by 20 / xScale.
    code = uint32_t(ch);
    advance = device_ ? device_->Advance(code, pixels_) * 20 / xScale_ : size_ * 0.5;
    return true;
  }

 private:
  const FontCharacter* font_;
  double size_, xScale_;
  std::shared_ptr<DeviceFont> device_;
  int pixels_ = 0;
  double ascent_ = 0, descent_ = 0;
};

// Null, so that a device font is used, unless embedFonts is set and fontId names a font character
// with at least one code.
const FontCharacter* EmbeddedFont(const TextField& field, const MovieData& movie) {
  if (!field.embedFonts || !field.format.fontId) return nullptr;
  auto it = movie.characters.find(field.format.fontId);
  if (it == movie.characters.end()) return nullptr;
  const auto* font = std::get_if<FontCharacter>(it->second.get());
  return font && !font->codes.empty() ? font : nullptr;
}

// Colour is left out because it does not move glyphs; every field that changes advances, breaks or
// offsets is compared.
bool SameFormat(const TextFormat& a, const TextFormat& b) {
  return a.font == b.font && a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.align == b.align &&
         a.leftMargin == b.leftMargin && a.rightMargin == b.rightMargin && a.indent == b.indent &&
         a.leading == b.leading && a.fontId == b.fontId;
}

}  // namespace

// Only the three generic names are mapped; any other name is passed on unchanged.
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
  double xScale = 1, yScale = 1;
  Layout layout;

  // Scales are compared exactly, so any change in the drawing scale lays the field out again.
  bool Matches(const TextField& f, double xs, double ys) const {
    return xScale == xs && yScale == ys && bounds.xmin == f.bounds.xmin && bounds.xmax == f.bounds.xmax &&
           bounds.ymin == f.bounds.ymin && bounds.ymax == f.bounds.ymax && text == f.text &&
           SameFormat(format, f.format) && wordWrap == f.wordWrap && multiline == f.multiline &&
           embedFonts == f.embedFonts && autoSize == f.autoSize;
  }
};

// The tag's sizes are twips and are divided by 20 into the format's pixels. The tag's border flag
// turns on both border and background. The font name comes from the font character when it has
// one; otherwise the default family stays.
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

// Scales outside (0.001, 1000), NaN included, fail the test and become 1.
const TextField::Layout& TextField::Laid(const MovieData& movie, double xScale, double yScale) const {
  // Scales too small or not finite lay out as the field's own.
  if (!(xScale > 1e-3 && xScale < 1e3)) xScale = 1;
  if (!(yScale > 1e-3 && yScale < 1e3)) yScale = 1;
  // A hit returns the stored layout without touching the text.
  if (cache_ && cache_->Matches(*this, xScale, yScale)) return cache_->layout;
  auto cache = std::make_shared<Cache>();
  cache->bounds = bounds;
  cache->text = text;
  cache->format = format;
  cache->wordWrap = wordWrap;
  cache->multiline = multiline;
  cache->embedFonts = embedFonts;
  cache->autoSize = autoSize;
  cache->xScale = xScale;
  cache->yScale = yScale;

  Layout& out = cache->layout;
  out.font = EmbeddedFont(*this, movie);
  Metrics metrics(format, out.font, xScale, yScale);
  out.device = metrics.Device();
  out.pixels = metrics.Pixels();
  // Gutter plus margin on each side: a leftMargin of 2 pixels gives 40 + 40 = 80 twips.
  const double left = kGutter + format.leftMargin * 20, right = format.rightMargin * 20 + kGutter;
  const double room = double(bounds.xmax - bounds.xmin) - left - right;
  const double lineHeight = metrics.Ascent() + metrics.Descent() + format.leading * 20;

  // Lines by the breaks in the text, then, with wordWrap, by the room:
  // a word that does not fit moves to the next line whole, unless it is the
  // line's only word.
  std::vector<Line> lines(1);
  // Trailing spaces are left out of a line's width, so they neither widen autoSize nor shift
  // aligned text.
  auto width = [](const std::vector<Glyph>& glyphs) {
    size_t end = glyphs.size();
    while (end > 0 && glyphs[end - 1].space) --end;
    return end ? glyphs[end - 1].x + glyphs[end - 1].advance : 0.0;
  };
  const std::wstring chars = platform::ToWide(text);
  for (size_t i = 0; i < chars.size(); ++i) {
    const wchar_t ch = chars[i];
    if (ch == L'\r' || ch == L'\n') {
      // A "\r\n" pair ends a single line, not two.
      if (ch == L'\r' && i + 1 < chars.size() && chars[i + 1] == L'\n') ++i;
      lines.emplace_back();
      continue;
    }
    Glyph g;
    g.space = ch == L' ';
    // Characters the embedded font lacks are skipped and take no room.
    if (!metrics.Glyph(ch, g.code, g.advance)) continue;
    std::vector<Glyph>* glyphs = &lines.back().glyphs;
    double x = glyphs->empty() ? 0 : glyphs->back().x + glyphs->back().advance;
    // Only a non-space glyph that would pass the room starts a new line, so spaces may run past
    // the edge. When the line is a single word, that word stays and the glyph alone starts the
    // next line, breaking the word there.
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
      // The moved word is placed again from x = 0 on the new line.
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
  // Leading follows every line but the last: 3 lines of height 300 with 40 leading give 860.
  const double textHeight = lines.size() * lineHeight - format.leading * 20;
  out.textWidth = textWidth;
  // Empty text keeps its one empty line but measures 0 high.
  out.textHeight = text.empty() ? 0 : textHeight;

  out.box = bounds;
  if (autoSize != AutoSize::None) {
    // Without wordWrap the width follows the text, anchored by autoSize. An old width of 2000 and
    // a new one of 1500 shift xmin by 250 under Center and by 500 under Right.
    if (!wordWrap) {
      const double width = textWidth + left + right;
      const double old = bounds.xmax - bounds.xmin;
      const double shift = autoSize == AutoSize::Center  ? (old - width) / 2
                           : autoSize == AutoSize::Right ? old - width
                                                         : 0;
      out.box.xmin = int32_t(std::lround(bounds.xmin + shift));
      out.box.xmax = int32_t(std::lround(bounds.xmin + shift + width));
    }
    // Under any autoSize the height follows the text plus the top and bottom gutters.
    out.box.ymax = int32_t(std::lround(bounds.ymin + out.textHeight + 2 * kGutter));
  }

  const double inner = double(out.box.xmax - out.box.xmin) - left - right;
  const double bottom = double(out.box.ymax - out.box.ymin) - kGutter;
  double baseline = kGutter + metrics.Ascent();
  for (size_t i = 0; i < lines.size(); ++i) {
    Line& line = lines[i];
    // The first line is always kept; a later one is cut once its descent would pass the bottom
    // gutter.
    if (i > 0 && baseline + metrics.Descent() > bottom) {
      lines.resize(i);  // the rest do not fit
      break;
    }
    // Centred and right-aligned lines end a pixel short of the right gutter.
    double x = left;
    // 20 twips is one pixel. Justify gets no offset and lays out as Left.
    if (format.align == TextFormat::Align::Center) x += (inner - line.width - 20) / 2;
    if (format.align == TextFormat::Align::Right) x += inner - line.width - 20;
    for (Glyph& g : line.glyphs) g.x += x;
    line.baseline = baseline;
    baseline += lineHeight;
  }
  out.lines = std::move(lines);
  cache_ = std::move(cache);
  return cache_->layout;
}

}  // namespace SWF::engine
