/*
 * Decodes the style arrays and shape records of a shape definition from a Reader positioned inside
 * the tag. Fill and line style arrays are count-prefixed lists whose encoding widens with
 * `version`. `ReadShapeRecords` then walks a bit-packed record stream and turns relative pen moves
 * into absolute Edges, each stamped with the style indexes in force. The edges are appended to the
 * last ShapeLayer, and a new layer opens whenever a style-change record brings new arrays.
 * Failures surface as ParseError, or as LimitError once the edge bound is passed.
 */
#include "format/styles.h"

#include <algorithm>

#include "format/limits.h"

namespace SWF::format {
namespace {

size_t ReadCount(Reader& r, int version) {
  size_t n = r.U8();
  // 0xFF is an escape to a 16-bit count only from version 2. In version 1, 0xFF is itself a count
  // of 255.
  if (n == 0xFF && version >= 2) n = r.U16();
  return n;
}

Rgba ReadColor(Reader& r, int version) { return version >= 3 ? r.ReadRgba() : r.ReadRgb(); }

FillStyle ReadFillStyle(Reader& r, int version) {
  FillStyle f;
  const uint8_t type = r.U8();
  switch (type) {
    case 0x00: f.color = ReadColor(r, version); break;
    case 0x10:
    case 0x12:
    case 0x13:
      // 0x13 is the only gradient type whose record carries a trailing focal point.
      f.kind = type == 0x10 ? FillStyle::Kind::Linear : type == 0x12 ? FillStyle::Kind::Radial : FillStyle::Kind::Focal;
      f.matrix = r.ReadMatrix();
      f.gradient = ReadGradient(r, version, type == 0x13);
      break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      f.kind = FillStyle::Kind::Bitmap;
      f.bitmapId = r.U16();
      f.matrix = r.ReadMatrix();
      // 0x40 and 0x42 repeat; 0x41 and 0x43 do not. 0x40 and 0x41 are smoothed; 0x42 and 0x43 are
      // not.
      f.repeat = type == 0x40 || type == 0x42;
      f.smooth = type < 0x42;
      break;
    default: throw ParseError("unknown fill style");
  }
  return f;
}

// Adds in unsigned arithmetic, so a sum beyond the int32 range wraps modulo 2^32 instead of
// overflowing a signed int, which C++ leaves undefined.
uint32_t WrapAdd(int32_t a, int32_t b) { return uint32_t(a) + uint32_t(b); }

}  // namespace

Gradient ReadGradient(Reader& r, int version, bool focal) {
  Gradient g;
  const uint8_t flags = r.U8();
  // Flags byte layout: the top 2 bits are spread, the next 2 are interpolation, and the low 4 are
  // the stop count, so at most 15 stops.
  g.spread = flags >> 6;
  g.interpolation = (flags >> 4) & 3;
  const int count = flags & 15;
  for (int i = 0; i < count; ++i) {
    GradientStop s;
    s.ratio = r.U8();
    s.color = ReadColor(r, version);
    g.stops.push_back(s);
  }
  if (focal) g.focal = r.Fixed8();
  return g;
}

std::vector<FillStyle> ReadFillStyles(Reader& r, int version) {
  const size_t n = ReadCount(r, version);
  std::vector<FillStyle> out;
  for (size_t i = 0; i < n; ++i) out.push_back(ReadFillStyle(r, version));
  return out;
}

std::vector<LineStyle> ReadLineStyles(Reader& r, int version) {
  const size_t n = ReadCount(r, version);
  std::vector<LineStyle> out;
  for (size_t i = 0; i < n; ++i) {
    LineStyle l;
    l.width = r.U16();
    if (version >= 4) {
      // The fields read here (2+2+1+1+1+1+5+1+2) fill exactly two bytes, so the Fixed8 and the
      // colour that follow start byte-aligned. Cap and join values above 2 clamp to the last
      // enumerator.
      l.cap = LineStyle::Cap(std::min<uint32_t>(r.Bits(2), 2));
      const uint32_t join = r.Bits(2);
      l.join = LineStyle::Join(std::min<uint32_t>(join, 2));
      l.hasFill = r.Flag();
      l.noHScale = r.Flag();
      l.noVScale = r.Flag();
      r.Bits(1);  // pixel hinting
      r.Bits(5);
      l.noClose = r.Flag();
      r.Bits(2);  // the end cap: one cap per stroke is drawn, the start cap
      // Tests the raw join field, so the miter limit is read only for a stored value of 2.
      if (join == 2) l.miterLimit = r.Fixed8();
      if (l.hasFill) {
        l.fill = ReadFillStyle(r, version);
        // Only a solid fill has a meaningful `color`. Any other fill kind copies FillStyle's
        // default colour.
        l.color = l.fill.color;
      } else {
        l.color = r.ReadRgba();
      }
    } else {
      l.color = ReadColor(r, version);
    }
    out.push_back(l);
  }
  return out;
}

void ReadShapeRecords(Reader& r, int version, bool styles, std::vector<ShapeLayer>& layers) {
  // A width of 0 makes `Bits(0)` return 0, so every style index in such records reads as 0.
  unsigned fillBits = r.Bits(4), lineBits = r.Bits(4);
  Point pen;
  uint16_t fill0 = 0, fill1 = 0, line = 0;
  size_t edges = 0;
  for (;;) {
    if (r.Flag()) {  // an edge
      if (++edges > kMaxEdgesPerShape) throw LimitError("shape has too many edges");
      const bool straight = r.Flag();
      // The stored width is 2 less than the real one: a field of 0 means 2-bit deltas, and a field
      // of 15 means 17-bit deltas.
      const unsigned bits = r.Bits(4) + 2;
      Edge e;
      e.from = pen;
      e.fill0 = fill0;
      e.fill1 = fill1;
      e.line = line;
      if (straight) {
        int32_t dx = 0, dy = 0;
        // The general-line flag gives both deltas. Otherwise the vertical flag chooses dy alone or
        // dx alone.
        if (r.Flag()) {
          dx = r.SBits(bits);
          dy = r.SBits(bits);
        } else if (r.Flag()) {
          dy = r.SBits(bits);
        } else {
          dx = r.SBits(bits);
        }
        e.to = {int32_t(WrapAdd(pen.x, dx)), int32_t(WrapAdd(pen.y, dy))};
        e.control = e.to;
      } else {
        const int32_t cdx = r.SBits(bits), cdy = r.SBits(bits), adx = r.SBits(bits), ady = r.SBits(bits);
        e.curve = true;
        e.control = {int32_t(WrapAdd(pen.x, cdx)), int32_t(WrapAdd(pen.y, cdy))};
        // The anchor delta is relative to the control point, not to the pen. Example: pen (0,0),
        // control delta (10,0) and anchor delta (0,10) give control (10,0) and end (10,10).
        e.to = {int32_t(WrapAdd(e.control.x, adx)), int32_t(WrapAdd(e.control.y, ady))};
      }
      pen = e.to;
      // Edges always land in the newest layer, so edges after a new-styles record index that
      // record's arrays.
      layers.back().edges.push_back(e);
      continue;
    }
    const uint32_t flags = r.Bits(5);
    // Five zero bits form the end record, the only normal way out of the loop.
    if (flags == 0) return;
    if (flags & 0x01) {
      const unsigned bits = r.Bits(5);
      // A move-to is absolute, not relative to the pen.
      pen.x = r.SBits(bits);
      pen.y = r.SBits(bits);
    }
    const bool newStyles = flags & 0x10;
    // This error lets glyph and morph callers reject records that would add layers they do not
    // expect.
    if (newStyles && !styles) throw ParseError("new styles where none belong");
    // Indexes given together with new styles refer to the new arrays.
    if (newStyles) fill0 = fill1 = line = 0;
    if (flags & 0x02) fill0 = uint16_t(r.Bits(fillBits));
    if (flags & 0x04) fill1 = uint16_t(r.Bits(fillBits));
    if (flags & 0x08) line = uint16_t(r.Bits(lineBits));
    if (newStyles) {
      ShapeLayer layer;
      layer.fills = ReadFillStyles(r, version);
      layer.lines = ReadLineStyles(r, version);
      layers.push_back(std::move(layer));
      // The new index widths follow the new arrays and apply to every later style-change record.
      fillBits = r.Bits(4);
      lineBits = r.Bits(4);
    }
  }
}

}  // namespace SWF::format
