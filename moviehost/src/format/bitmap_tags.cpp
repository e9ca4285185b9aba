/*
 * Splits a bitmap definition tag by its code into the image bytes and the fields BitmapTag keeps;
 * any other code throws ParseError.
 */
#include "format/reader.h"
#include "format/tag_codes.h"
#include "format/tags.h"

namespace SWF::format {

BitmapTag ParseBitmap(Bytes data, uint16_t code) {
  Reader r(data);
  BitmapTag tag;
  tag.id = r.U16();
  switch (code) {
    case tag::kDefineBits:
      tag.needsTables = true;
      tag.image = r.Rest();
      break;
    case tag::kDefineBitsJpeg2: tag.image = r.Rest(); break;
    case tag::kDefineBitsJpeg3:
    case tag::kDefineBitsJpeg4: {
      const uint32_t length = r.U32();
      if (code == tag::kDefineBitsJpeg4) r.U16();  // deblocking strength
      // The first length bytes are the image and the rest is alpha. Jpeg4 has two more bytes
      // before the image, which are read and discarded.
      tag.image = r.Bytes(length);
      tag.alpha = r.Rest();
      break;
    }
    case tag::kDefineBitsLossless:
    case tag::kDefineBitsLossless2:
      tag.kind = BitmapTag::Kind::Lossless;
      tag.withAlpha = code == tag::kDefineBitsLossless2;
      tag.format = r.U8();
      tag.width = r.U16();
      tag.height = r.U16();
      // Only format 3 has this byte. It stores one less than the count, so 255 gives 256, which
      // needs the wider type.
      if (tag.format == 3) tag.colors = uint16_t(r.U8() + 1);
      tag.image = r.Rest();
      break;
    default: throw ParseError("not a bitmap tag");
  }
  return tag;
}

}  // namespace SWF::format
