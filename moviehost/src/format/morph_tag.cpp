/*
 * Parses a morph shape, whose start and end shapes are stored side by side. Each fill and line
 * style is read as a start and end pair. The start edges follow the styles, and the end edges
 * begin at an offset stored after the bounds. Edge records that stop early keep the edges already
 * read, while an unknown fill style throws out of the parse.
 */
#include <algorithm>

#include "format/reader.h"
#include "format/styles.h"
#include "format/tags.h"

namespace SWF::format {
namespace {

size_t ReadCount(Reader& r) {
  size_t n = r.U8();
  // A count byte of 0xFF escapes to a 16-bit count that follows, so any count from 255 up takes
  // three bytes.
  if (n == 0xFF) n = r.U16();
  return n;
}

void ReadMorphFill(Reader& r, FillStyle& start, FillStyle& end) {
  const uint8_t type = r.U8();
  switch (type) {
    case 0x00:
      start.color = r.ReadRgba();
      end.color = r.ReadRgba();
      return;
    case 0x10:
    case 0x12:
    case 0x13: {
      start.kind = end.kind = type == 0x10   ? FillStyle::Kind::Linear
                              : type == 0x12 ? FillStyle::Kind::Radial
                                             : FillStyle::Kind::Focal;
      start.matrix = r.ReadMatrix();
      end.matrix = r.ReadMatrix();
      const uint8_t flags = r.U8();
      // One byte holds the spread in its top two bits, the interpolation in the next two and the
      // stop count in the low four. For example, 0x52 gives spread 1, interpolation 1 and two
      // stops.
      start.gradient.spread = end.gradient.spread = flags >> 6;
      start.gradient.interpolation = end.gradient.interpolation = (flags >> 4) & 3;
      for (int i = 0; i < (flags & 15); ++i) {
        GradientStop s, e;
        s.ratio = r.U8();
        s.color = r.ReadRgba();
        e.ratio = r.U8();
        e.color = r.ReadRgba();
        start.gradient.stops.push_back(s);
        end.gradient.stops.push_back(e);
      }
      if (type == 0x13) {
        start.gradient.focal = r.Fixed8();
        end.gradient.focal = r.Fixed8();
      }
      return;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
      start.kind = end.kind = FillStyle::Kind::Bitmap;
      start.bitmapId = end.bitmapId = r.U16();
      start.matrix = r.ReadMatrix();
      end.matrix = r.ReadMatrix();
      // Types 0x40 and 0x42 repeat while 0x41 and 0x43 do not. Only 0x40 and 0x41 are smoothed.
      start.repeat = end.repeat = type == 0x40 || type == 0x42;
      start.smooth = end.smooth = type < 0x42;
      return;
    default: throw ParseError("unknown morph fill style");
  }
}

}  // namespace

MorphTag ParseMorphShape(Bytes data, int version) {
  Reader r(data);
  MorphTag tag;
  tag.id = r.U16();
  tag.startBounds = r.ReadRect();
  tag.endBounds = r.ReadRect();
  if (version >= 2) {
    // Version 2 has two more rectangles and a byte, which are read only to reach the offset.
    r.ReadRect();
    r.ReadRect();
    r.U8();
  }
  const uint32_t offset = r.U32();
  // The offset counts from just after itself, so the end edges start that many bytes past this
  // position.
  const size_t endEdgesAt = r.Position() + offset;
  const size_t fills = ReadCount(r);
  for (size_t i = 0; i < fills; ++i) {
    FillStyle s, e;
    ReadMorphFill(r, s, e);
    tag.startFills.push_back(s);
    tag.endFills.push_back(e);
  }
  const size_t lines = ReadCount(r);
  for (size_t i = 0; i < lines; ++i) {
    LineStyle s, e;
    s.width = r.U16();
    e.width = r.U16();
    if (version >= 2) {
      s.cap = e.cap = LineStyle::Cap(std::min<uint32_t>(r.Bits(2), 2));
      // The raw join value is kept because only a stored 2 brings a miter limit, even though both
      // the cap and the join are clamped to 2.
      const uint32_t join = r.Bits(2);
      s.join = e.join = LineStyle::Join(std::min<uint32_t>(join, 2));
      s.hasFill = e.hasFill = r.Flag();
      s.noHScale = e.noHScale = r.Flag();
      s.noVScale = e.noVScale = r.Flag();
      r.Bits(6);
      s.noClose = e.noClose = r.Flag();
      r.Bits(2);
      if (join == 2) s.miterLimit = e.miterLimit = r.Fixed8();
      if (s.hasFill) {
        ReadMorphFill(r, s.fill, e.fill);
        s.color = s.fill.color;
        e.color = e.fill.color;
      } else {
        s.color = r.ReadRgba();
        e.color = r.ReadRgba();
      }
    } else {
      s.color = r.ReadRgba();
      e.color = r.ReadRgba();
    }
    tag.startLines.push_back(s);
    tag.endLines.push_back(e);
  }
  std::vector<ShapeLayer> start(1), end(1);
  try {
    ReadShapeRecords(r, 3, false, start);
  } catch (const ParseError&) {
    // Cut short: keep the edges read.
  }
  // An offset at or past the end of the data leaves the end shape with no edges.
  if (endEdgesAt < data.size()) {
    Reader er(data.subspan(endEdgesAt));
    try {
      ReadShapeRecords(er, 3, false, end);
    } catch (const ParseError&) {
    }
  }
  tag.startEdges = std::move(start[0].edges);
  tag.endEdges = std::move(end[0].edges);
  return tag;
}

}  // namespace SWF::format
