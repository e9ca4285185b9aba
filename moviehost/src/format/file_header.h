// The start of every movie file, read the same way by the header reader (from
// the first bytes of a file) and by the movie file parser (from the whole
// file in memory): signature, version, stored length, how the body is
// stored, and the stage rectangle that opens the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "format/types.h"

namespace SWF::format {

enum class BodyCoding : uint8_t { kPlain, kZlib, kLzma };

struct FileHeader {
  BodyCoding coding = BodyCoding::kPlain;
  uint8_t version = 0;
  uint32_t fileLength = 0;  // as stored: header included, body uncompressed
};

inline constexpr size_t kFileHeaderBytes = 8;
// A "ZWS" body starts with the compressed length (4 bytes) and the five LZMA
// property bytes before the raw stream.
inline constexpr size_t kLzmaPrefixBytes = 9;
inline constexpr size_t kLzmaPropertiesOffset = 4;
// The stage rectangle takes at most 5 + 4 x 31 bits.
inline constexpr size_t kMaxRectBytes = 17;

// Nothing unless the bytes start with "FWS", "CWS" or "ZWS".
std::optional<FileHeader> ReadFileHeader(std::span<const uint8_t, kFileHeaderBytes> bytes);

// The uncompressed body's length as the header states it.
inline size_t StoredBodyLength(const FileHeader& header) {
  return header.fileLength > kFileHeaderBytes ? header.fileLength - kFileHeaderBytes : 0;
}

// The stage size in pixels: each bound is truncated to pixels before the
// subtraction, so -30..10 twips is 1 pixel wide, not 2.
inline uint32_t PixelWidth(const Rect& r) { return uint32_t(r.xmax / 20 - r.xmin / 20); }
inline uint32_t PixelHeight(const Rect& r) { return uint32_t(r.ymax / 20 - r.ymin / 20); }

}  // namespace SWF::format
