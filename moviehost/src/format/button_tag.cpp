/*
 * Reads a button's id, then character records until a zero flag byte. The colour transform,
 * filters and blend mode are read only for version 2.
 */
#include "format/reader.h"
#include "format/tags.h"

namespace SWF::format {

ButtonTag ParseButton(Bytes data, int version) {
  Reader r(data);
  ButtonTag tag;
  tag.id = r.U16();
  if (version == 2) {
    r.U8();   // track as menu
    r.U16();  // offset of the actions
  }
  while (true) {
    const uint8_t flags = r.U8();
    if (!flags) break;
    ButtonRecord rec;
    rec.states = flags & 0x0F;
    rec.characterId = r.U16();
    rec.depth = r.U16();
    rec.matrix = r.ReadMatrix();
    if (version == 2) {
      rec.colorTransform = r.ReadColorTransform(true);
      if (flags & 0x10) rec.filters = ParseFilters(r);
      if (flags & 0x20) rec.blend = ToBlendMode(r.U8());
    }
    tag.records.push_back(std::move(rec));
  }
  return tag;
}

}  // namespace SWF::format
