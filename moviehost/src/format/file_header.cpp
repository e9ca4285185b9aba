/*
 * Checks the signature, maps its first letter to how the body is stored, and reads the version and
 * the little-endian 32-bit length; other signatures give nothing.
 */
#include "format/file_header.h"

namespace SWF::format {

std::optional<FileHeader> ReadFileHeader(std::span<const uint8_t, kFileHeaderBytes> bytes) {
  if (bytes[1] != 'W' || bytes[2] != 'S') return std::nullopt;
  FileHeader header;
  switch (bytes[0]) {
    case 'F': header.coding = BodyCoding::kPlain; break;
    case 'C': header.coding = BodyCoding::kZlib; break;
    case 'Z': header.coding = BodyCoding::kLzma; break;
    default: return std::nullopt;
  }
  header.version = bytes[3];
  header.fileLength =
      uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
  return header;
}

}  // namespace SWF::format
