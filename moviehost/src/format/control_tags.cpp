/*
 * Parses the place, remove and frame label control tags, along with the filter lists and blend
 * modes that placed objects and buttons share. Version 1 of the place tag has a fixed layout. For
 * later versions, one or two flag bytes decide which optional fields follow, in a fixed order.
 */
#include <cstring>

#include "format/reader.h"
#include "format/tags.h"

namespace SWF::format {
namespace {}  // namespace

// Stored values 2 through 14 map to the enumerator one lower, so 5 becomes BlendMode(4). Any other
// value gives Normal.
BlendMode ToBlendMode(uint8_t v) { return v >= 2 && v <= 14 ? BlendMode(v - 1) : BlendMode::Normal; }

FilterList ParseFilters(Reader& r) {
  FilterList out;
  const unsigned count = r.U8();
  for (unsigned i = 0; i < count; ++i) {
    Filter f;
    switch (r.U8()) {
      // Kinds that are not kept are skipped by their size but still appended as a default Filter,
      // so the list holds one entry per stored filter.
      case 0: r.Skip(23); break;  // drop shadow
      case 1: {                   // blur
        f.kind = Filter::Kind::Blur;
        // The values are 16.16 fixed point: 0x00028000 gives 2.5.
        f.blurX = int32_t(r.U32()) / 65536.0;
        f.blurY = int32_t(r.U32()) / 65536.0;
        // The pass count is the top five bits of the byte; the low three bits are dropped.
        f.passes = r.U8() >> 3;
        break;
      }
      case 2: r.Skip(15); break;  // glow
      case 3: r.Skip(27); break;  // bevel
      case 4:                     // gradient glow
      case 7: {                   // gradient bevel
        const unsigned colors = r.U8();
        r.Skip(colors * 5 + 19);
        break;
      }
      case 5: {  // convolution
        const unsigned x = r.U8(), y = r.U8();
        r.Skip(8 + size_t(x) * y * 4 + 5);
        break;
      }
      case 6: {  // colour matrix
        f.kind = Filter::Kind::ColorMatrix;
        for (float& v : f.matrix) {
          const uint32_t bits = r.U32();
          std::memcpy(&v, &bits, sizeof v);
        }
        break;
      }
      default: throw ParseError("unknown filter");
    }
    out.push_back(f);
  }
  return out;
}

PlaceTag ParsePlace(Bytes data, int version) {
  Reader r(data);
  PlaceTag tag;
  if (version == 1) {
    tag.characterId = r.U16();
    tag.depth = r.U16();
    tag.matrix = r.ReadMatrix();
    if (!r.AtEnd()) tag.colorTransform = r.ReadColorTransform(false);
    return tag;
  }
  const uint8_t flags = r.U8();
  const uint8_t more = version >= 3 ? r.U8() : 0;
  tag.move = flags & 0x01;
  tag.depth = r.U16();
  const bool hasCharacter = flags & 0x02;
  // The class name is read and dropped when the 0x08 bit of the second byte is set, or when its
  // 0x10 bit is set and there is no character id.
  if ((more & 0x08) || ((more & 0x10) && !hasCharacter)) r.String();  // class name
  if (hasCharacter) tag.characterId = r.U16();
  if (flags & 0x04) tag.matrix = r.ReadMatrix();
  if (flags & 0x08) tag.colorTransform = r.ReadColorTransform(true);
  if (flags & 0x10) tag.ratio = r.U16();
  if (flags & 0x20) tag.name = r.String();
  if (flags & 0x40) tag.clipDepth = r.U16();
  if (version >= 3) {
    // Writers disagree on the optional tail; what does not parse is left out.
    try {
      // Fields set before a ParseError stay set; the rest keep their defaults.
      if (more & 0x01) tag.filters = ParseFilters(r);
      if (more & 0x02) tag.blend = ToBlendMode(r.U8());
      if (more & 0x04) tag.cacheAsBitmap = r.U8() != 0;
      if (more & 0x20) tag.visible = r.U8() != 0;
    } catch (const ParseError&) {
    }
  }
  return tag;
}

RemoveTag ParseRemove(Bytes data, int version) {
  Reader r(data);
  // Version 1 stores a character id before the depth, and only the depth is returned.
  if (version == 1) r.U16();  // character id
  return {r.U16()};
}

std::string ParseFrameLabel(Bytes data) {
  Reader r(data);
  return r.String();
}

}  // namespace SWF::format
