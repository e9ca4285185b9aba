#include <cstdio>
#include <string>

#include "header/bit_reader.h"
#include "header/byte_source.h"
#include "moviehost/flash_info.h"
#include "platform/utf.h"

namespace SWF {
namespace {

int ReadInfo(const std::string& path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
             int32_t* compressed) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  detail::ByteSource plain = detail::FileSource(file);
  uint8_t head[8] = {};
  plain.read(head, 4, plain.handle);
  const bool zlib = head[0] == 'C', lzma = head[0] == 'Z';
  if ((head[0] != 'F' && !zlib && !lzma) || head[1] != 'W' || head[2] != 'S') {
    plain.close(plain.handle);
    return 0;
  }
  if (version) *version = head[3];
  if (compressed) *compressed = zlib || lzma ? 1 : 0;
  plain.read(head + 4, 4, plain.handle);
  const uint32_t fileLength = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 | uint32_t(head[7]) << 24;
  if (length) *length = fileLength;

  detail::ByteSource body = plain;
  if (zlib) {
    body = detail::InflatingSource(plain);
  } else if (lzma) {
    // A ZWS body: 4 bytes of compressed length, 5 LZMA property bytes, the stream.
    uint8_t extra[9] = {};
    plain.read(extra, sizeof extra, plain.handle);
    body = detail::LzmaSource(plain, extra + 4, fileLength > 8 ? fileLength - 8 : 0);
  }
  if (!body.handle) {
    plain.close(plain.handle);
    return 0;
  }
  detail::BitReader bits(body);
  const unsigned n = bits.Read(5);
  const int32_t xmin = detail::SignExtend(bits.Read(n), n);
  const int32_t xmax = detail::SignExtend(bits.Read(n), n);
  const int32_t ymin = detail::SignExtend(bits.Read(n), n);
  const int32_t ymax = detail::SignExtend(bits.Read(n), n);
  // Each division truncates before the subtraction: -30..10 twips is 1 pixel.
  if (width) *width = uint32_t(xmax / 20 - xmin / 20);
  if (height) *height = uint32_t(ymax / 20 - ymin / 20);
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

int GetFlashInfo(const char16_t* path, uint32_t* version, uint32_t* length, uint32_t* width, uint32_t* height,
                 int32_t* compressed) {
  if (!path) return 0;
  return ReadInfo(platform::ToUtf8(std::u16string_view(path)), version, length, width, height, compressed);
}

}  // namespace SWF
