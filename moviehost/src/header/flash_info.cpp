/*
 * Reads a movie file's version, stored length, compression flag and stage size in pixels without
 * loading the movie. The fixed header comes from the plain file; the body is then read directly,
 * through an inflating source or through an LZMA source, and only the stage rectangle at its start
 * is decoded. The three public overloads convert their path to UTF-8 and share one reader; any
 * output pointer may be null, and the result is 1 on success and 0 on any failure.
 */
#include <cstdio>
#include <string>

#include "format/file_header.h"
#include "format/reader.h"
#include "header/byte_source.h"
#include "moviehost/flash_info.h"
#include "platform/regular_file.h"
#include "platform/utf.h"

namespace SWF {
namespace {

// Reads up to `size` bytes; what the source does not deliver (a file cut
// short, a damaged compressed body) stays zero.
void ReadPadded(const detail::ByteSource& source, uint8_t* buffer, size_t size) {
  size_t got = 0;
  // Loops because a source may deliver fewer bytes than asked; a zero return ends it and leaves
  // the rest of the caller's zeroed buffer as it was.
  while (got < size) {
    const size_t n = source.read(buffer + got, size - got, source.handle);
    if (n == 0) break;
    got += n;
  }
}

int ReadInfo(const std::string& path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
             int32_t* compressed) {
  std::FILE* file = platform::OpenRegularFile(path);
  if (!file) return 0;
  detail::ByteSource plain = detail::FileSource(file);
  uint8_t head[format::kFileHeaderBytes] = {};
  ReadPadded(plain, head, sizeof head);
  const auto header = format::ReadFileHeader(head);
  if (!header) {
    plain.close(plain.handle);
    return 0;
  }
  if (version) *version = header->version;
  if (compressed) *compressed = header->coding != format::BodyCoding::kPlain ? 1 : 0;
  if (length) *length = header->fileLength;

  // A plain body shares the file's handle, which is why only a distinct body handle is closed at
  // the end.
  detail::ByteSource body = plain;
  if (header->coding == format::BodyCoding::kZlib) {
    body = detail::InflatingSource(plain);
  } else if (header->coding == format::BodyCoding::kLzma) {
    // The prefix is read from the file first; its property bytes go to the decoder, which then
    // reads the file on from where the prefix ended.
    uint8_t prefix[format::kLzmaPrefixBytes] = {};
    ReadPadded(plain, prefix, sizeof prefix);
    body = detail::LzmaSource(plain, prefix + format::kLzmaPropertiesOffset, format::StoredBodyLength(*header));
  }
  // A null handle means the inflating or LZMA source could not be allocated.
  if (!body.handle) {
    plain.close(plain.handle);
    return 0;
  }
  uint8_t rect[format::kMaxRectBytes] = {};
  ReadPadded(body, rect, sizeof rect);
  // The buffer holds the largest rectangle, so this read cannot run out.
  const format::Rect frame = format::Reader(rect).ReadRect();
  if (width) *width = format::PixelWidth(frame);
  if (height) *height = format::PixelHeight(frame);
  if (body.handle != plain.handle) body.close(body.handle);
  plain.close(plain.handle);
  return 1;
}

}  // namespace

int GetFlashInfo(const wchar_t* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed) {
  if (!path) return 0;
  return ReadInfo(platform::ToUtf8(std::wstring_view(path)), version, length, width, height, compressed);
}

int GetFlashInfo(const char* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed) {
  if (!path) return 0;
  return ReadInfo(path, version, length, width, height, compressed);
}

int GetFlashInfo(const char16_t* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed) {
  if (!path) return 0;
  return ReadInfo(platform::ToUtf8(std::u16string_view(path)), version, length, width, height, compressed);
}

}  // namespace SWF
