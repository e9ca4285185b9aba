/*
 * Parses the font, static-text and edit-text tags. Glyph outlines in both font layouts go through
 * `ReadShapeRecords` with styles disallowed, and a glyph cut short keeps the edges read before the
 * failure. The DefineFont2/3 path splits the tag into an offset table, glyph spans, and a tail of
 * codes and layout metrics. A failure in that tail is swallowed, so outlines survive a truncated
 * tail. ParseText walks text records whose font, colour, position and height carry over from
 * record to record, and it bounds the total glyph count.
 */
#include <algorithm>

#include "format/limits.h"
#include "format/reader.h"
#include "format/styles.h"
#include "format/tags.h"

namespace SWF::format {
namespace {

// One glyph: a SHAPE whose edges use fill style 1 only.
std::vector<Edge> ReadGlyph(Bytes bytes) {
  // Starts with one empty layer so that `layers.back()` exists. With styles false, the version
  // argument affects nothing that glyph records read.
  std::vector<ShapeLayer> layers(1);
  Reader r(bytes);
  try {
    ReadShapeRecords(r, 1, false, layers);
  } catch (const ParseError&) {
    // A cut glyph keeps the edges read.
  }
  return std::move(layers[0].edges);
}

}  // namespace

FontTag ParseFont(Bytes data, int version) {
  Reader r(data);
  FontTag tag;
  tag.id = r.U16();
  if (version == 1) {
    const Bytes table = r.Rest();
    if (table.size() < 2) return tag;
    // Offsets are relative to the table start, and the first glyph begins right after the table.
    // So the first offset divided by 2 is the glyph count: a first offset of 6 means 3 glyphs.
    const size_t count = size_t(table[0] | table[1] << 8) / 2;
    if (count * 2 > table.size()) throw ParseError("font offsets run past the tag");
    for (size_t i = 0; i < count; ++i) {
      const size_t from = size_t(table[2 * i] | table[2 * i + 1] << 8);
      // The last glyph runs to the end of the table.
      const size_t to = i + 1 < count ? size_t(table[2 * i + 2] | table[2 * i + 3] << 8) : table.size();
      if (from > to || to > table.size()) throw ParseError("bad glyph offset");
      tag.glyphs.push_back(ReadGlyph(table.subspan(from, to - from)));
    }
    return tag;
  }
  // The DefineFont3 em square is 20 times the default 1024.
  if (version == 3) tag.emSquare = 20480;
  const uint8_t flags = r.U8();
  const bool wideOffsets = flags & 0x08;
  tag.bold = flags & 0x01;
  tag.italic = flags & 0x02;
  r.U8();  // language
  const Bytes name = r.Bytes(r.U8());
  tag.name.assign(name.begin(), name.end());
  while (!tag.name.empty() && tag.name.back() == '\0') tag.name.pop_back();
  const size_t count = r.U16();
  const size_t tableStart = r.Position();
  std::vector<size_t> offsets;
  // Reads count+1 entries. Example: with 2 glyphs and offsets {6, 20, 34}, glyph 0 spans 6..20,
  // glyph 1 spans 20..34, and the codes start at 34, all relative to `tableStart`.
  for (size_t i = 0; i <= count; ++i) offsets.push_back(wideOffsets ? r.U32() : r.U16());  // the last is the code table
  for (size_t i = 0; i < count; ++i) {
    const size_t from = tableStart + offsets[i], to = tableStart + offsets[i + 1];
    if (from > to || to > data.size()) throw ParseError("bad glyph offset");
    tag.glyphs.push_back(ReadGlyph(data.subspan(from, to - from)));
  }
  // The code table and the layout follow the glyphs; a font cut short keeps
  // its outlines.
  try {
    // The clamp turns an offset beyond the tag into an empty tail, whose first read throws and is
    // swallowed.
    Reader tail(data.subspan(std::min(data.size(), tableStart + offsets[count])));
    // Flag 0x04 selects 16-bit codes, otherwise 8-bit codes.
    for (size_t i = 0; i < count; ++i) tag.codes.push_back((flags & 0x04) ? tail.U16() : tail.U8());
    if (flags & 0x80) {
      tag.ascent = tail.U16();
      tag.descent = tail.U16();
      tag.leading = tail.S16();
      for (size_t i = 0; i < count; ++i) tag.advances.push_back(tail.S16());
      tag.hasLayout = true;
    }
  } catch (const ParseError&) {
  }
  return tag;
}

EditTextTag ParseEditText(Bytes data) {
  Reader r(data);
  EditTextTag tag;
  tag.id = r.U16();
  tag.bounds = r.ReadRect();
  const uint8_t a = r.U8(), b = r.U8();
  tag.wordWrap = a & 0x40;
  tag.multiline = a & 0x20;
  tag.password = a & 0x10;
  tag.readOnly = a & 0x08;
  tag.autoSize = b & 0x40;
  tag.noSelect = b & 0x10;
  tag.border = b & 0x08;
  tag.html = b & 0x02;
  tag.useOutlines = b & 0x01;
  if (a & 0x01) tag.fontId = r.U16();
  if (b & 0x80) tag.fontClass = r.String();
  // The height is present when either the font id or the font class is given, and otherwise keeps
  // its 240 default.
  if ((a & 0x01) || (b & 0x80)) tag.fontHeight = r.U16();
  if (a & 0x04) tag.color = r.ReadRgba();
  if (a & 0x02) tag.maxLength = r.U16();
  if (b & 0x20) {
    const uint8_t align = r.U8();
    // Alignment values above 3 fall back to Left.
    tag.align = align <= 3 ? EditTextTag::Align(align) : EditTextTag::Align::Left;
    tag.leftMargin = r.U16();
    tag.rightMargin = r.U16();
    tag.indent = r.U16();
    tag.leading = r.S16();
  }
  tag.variable = r.String();
  // The variable name is always present. The initial text is present only when flag 0x80 is set.
  if (a & 0x80) tag.text = r.String();
  return tag;
}

TextTag ParseText(Bytes data, int version) {
  Reader r(data);
  TextTag tag;
  tag.id = r.U16();
  tag.bounds = r.ReadRect();
  tag.matrix = r.ReadMatrix();
  // These widths apply to every glyph entry in every record.
  const unsigned glyphBits = r.U8(), advanceBits = r.U8();
  TextRun style;
  int32_t x = 0, y = 0;
  size_t glyphs = 0;
  while (!r.AtEnd()) {
    const uint8_t flags = r.U8();
    // A zero byte ends the list. A nonzero byte without the top bit also ends parsing here.
    if (flags == 0 || !(flags & 0x80)) break;
    if (flags & 0x08) style.fontId = r.U16();
    if (flags & 0x04) style.color = version >= 2 ? r.ReadRgba() : r.ReadRgb();
    if (flags & 0x01) x = r.S16();
    if (flags & 0x02) y = r.S16();
    if (flags & 0x08) style.height = r.U16();
    // `style` persists across records, so a record sets only what its flags name, and font, colour
    // and height otherwise carry over.
    TextRun run = style;
    run.x = x;
    run.y = y;
    const unsigned count = r.U8();
    glyphs += count;
    if (glyphs > kMaxEdgesPerShape) throw LimitError("text has too many glyphs");
    for (unsigned i = 0; i < count; ++i) {
      TextRun::Glyph g;
      g.index = r.Bits(glyphBits);
      g.advance = r.SBits(advanceBits);
      // The pen advances past each glyph, so a later record without an x offset continues after
      // it. Example: x = 100 with advances 20 and 30 starts the next run at 150.
      x = int32_t(uint32_t(x) + uint32_t(g.advance));
      run.glyphs.push_back(g);
    }
    // Each text record starts on a byte boundary after its bit-packed glyph entries.
    r.Align();
    tag.runs.push_back(std::move(run));
  }
  return tag;
}

}  // namespace SWF::format
