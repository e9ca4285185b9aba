#include "format/reader.h"
#include "format/styles.h"
#include "format/tags.h"

namespace SWF::format {

ShapeTag ParseShape(Bytes data, int version) {
  Reader r(data);
  ShapeTag tag;
  tag.id = r.U16();
  tag.shape.bounds = r.ReadRect();
  if (version >= 4) {
    r.ReadRect();  // edge bounds
    tag.shape.nonZero = (r.U8() & 0x04) != 0;
  }
  ShapeLayer first;
  first.fills = ReadFillStyles(r, version);
  first.lines = ReadLineStyles(r, version);
  tag.shape.layers.push_back(std::move(first));
  try {
    ReadShapeRecords(r, version, true, tag.shape.layers);
  } catch (const ParseError&) {
    // Records cut short: the edges read so far still draw.
  }
  return tag;
}

}  // namespace SWF::format
