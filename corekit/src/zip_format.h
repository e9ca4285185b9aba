// The ZIP records this library reads and writes, as offsets into their fixed
// parts (all numbers little-endian), and small helpers to get and put them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace APP_CFG::Zip::detail {

inline constexpr uint32_t kLocalSignature = 0x04034b50;
inline constexpr uint32_t kCentralSignature = 0x02014b50;
inline constexpr uint32_t kEndSignature = 0x06054b50;
inline constexpr uint32_t kDescriptorSignature = 0x08074b50;

// Local file header: 30 fixed bytes, then name and extra field.
namespace local {
inline constexpr size_t kSize = 30;
inline constexpr size_t kVersion = 4, kFlags = 6, kMethod = 8, kTime = 10, kDate = 12, kCrc = 14, kCompressed = 18,
                        kUncompressed = 22, kNameLength = 26, kExtraLength = 28;
}  // namespace local

// Central directory record: 46 fixed bytes, then name, extra and comment.
namespace central {
inline constexpr size_t kSize = 46;
inline constexpr size_t kMadeBy = 4, kVersion = 6, kFlags = 8, kMethod = 10, kTime = 12, kDate = 14, kCrc = 16,
                        kCompressed = 20, kUncompressed = 24, kNameLength = 28, kExtraLength = 30, kCommentLength = 32,
                        kDisk = 34, kInternal = 36, kExternal = 38, kLocalOffset = 42;
}  // namespace central

// End of central directory record: 22 fixed bytes, then the archive comment.
namespace end {
inline constexpr size_t kSize = 22;
inline constexpr size_t kDisk = 4, kDirectoryDisk = 6, kEntriesHere = 8, kEntries = 10, kDirectorySize = 12,
                        kDirectoryOffset = 16, kCommentLength = 20;
inline constexpr size_t kMaxComment = 0xFFFF;
}  // namespace end

inline constexpr size_t kDescriptorSize = 16;  // signature, CRC, both sizes
inline constexpr size_t kEncryptionHeader = 12;

inline constexpr uint16_t kFlagEncrypted = 1 << 0;
inline constexpr uint16_t kFlagDescriptor = 1 << 3;
inline constexpr uint16_t kFlagUtf8 = 1 << 11;
inline constexpr uint16_t kMethodStored = 0;
inline constexpr uint16_t kMethodDeflated = 8;

inline constexpr uint16_t kExtendedTimeId = 0x5455;  // "UT"
inline constexpr uint16_t kVersionMadeBy = 0x0B17;
inline constexpr uint16_t kVersionNeeded = 20;

// Extraction and addition move data in pieces of this size.
inline constexpr size_t kPiece = 16384;

inline uint16_t Get16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t Get32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Put16(unsigned char* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Append16(std::string& out, uint16_t v) {
  out += char(v & 0xFF);
  out += char(v >> 8);
}
inline void Append32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

}  // namespace APP_CFG::Zip::detail
