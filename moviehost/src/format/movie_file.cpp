/*
 * Opens a movie held in memory. It reads the fixed header and then copies a plain body or expands
 * a zlib or LZMA body, up to the stated length. It then reads the stage rectangle, frame rate and
 * frame count that open the body. TagWalker steps through the tags that follow, giving each as a
 * code and a view into the body. A body cut short still loads what was decoded.
 */
#include "format/movie_file.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "format/file_header.h"
#include "format/limits.h"
#include "format/reader.h"

namespace SWF::format {
namespace {

bool Inflate(std::span<const uint8_t> in, size_t expected, std::vector<uint8_t>& out) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  out.resize(std::min(expected, kMaxMovieBytes));
  z.next_in = const_cast<Bytef*>(in.data());
  // zlib counts input in a uInt, so an input larger than UINT32_MAX bytes is only fed its first
  // UINT32_MAX bytes.
  z.avail_in = uInt(std::min<size_t>(in.size(), UINT32_MAX));
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  // There is one call, with Z_FINISH, into a buffer sized to the stated length. Z_BUF_ERROR or
  // Z_OK means the input ran out or the buffer filled, and the body is cut to the bytes written.
  const int result = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  // A stream cut short still gives what it has.
  return result == Z_STREAM_END || result == Z_BUF_ERROR || result == Z_OK;
}

bool Unlzma(std::span<const uint8_t> in, size_t expected, std::vector<uint8_t>& out) {
  if (in.size() < kLzmaPrefixBytes) return false;
  // liblzma's "alone" format: the property bytes, the 8-byte decoded size, the stream.
  const auto stream = in.subspan(kLzmaPrefixBytes);
  std::vector<uint8_t> alone(13 + stream.size());
  std::memcpy(alone.data(), in.data() + kLzmaPropertiesOffset, 5);
  // The decoded size is written little-endian: 1000 gives E8 03 followed by six zero bytes.
  for (int i = 0; i < 8; ++i) alone[5 + i] = uint8_t(uint64_t(expected) >> (8 * i));
  std::memcpy(alone.data() + 13, stream.data(), stream.size());
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&z, 1ull << 30) != LZMA_OK) return false;
  out.resize(std::min(expected, kMaxMovieBytes));
  z.next_in = alone.data();
  z.avail_in = alone.size();
  z.next_out = out.data();
  z.avail_out = out.size();
  const lzma_ret result = lzma_code(&z, LZMA_FINISH);
  out.resize(out.size() - z.avail_out);
  lzma_end(&z);
  // A damaged or cut stream still gives what decoded before the damage.
  return result == LZMA_STREAM_END || !out.empty();
}

}  // namespace

std::optional<MovieFile> OpenMovie(std::span<const uint8_t> file, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<MovieFile> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (file.size() < kFileHeaderBytes) return fail("not an SWF file");
  const auto header = ReadFileHeader(file.first<kFileHeaderBytes>());
  if (!header) return fail("not an SWF file");
  MovieFile movie;
  movie.version = header->version;
  movie.fileLength = header->fileLength;
  const size_t expected = StoredBodyLength(*header);
  if (expected > kMaxMovieBytes) return fail("movie too large");
  const auto rest = file.subspan(kFileHeaderBytes);
  if (header->coding == BodyCoding::kPlain) {
    // Reads stop at the stored length; a shorter file gives what it has.
    movie.body.assign(rest.begin(), rest.begin() + std::min(rest.size(), expected));
  } else if (header->coding == BodyCoding::kZlib) {
    if (!Inflate(rest, expected, movie.body)) return fail("damaged compressed body");
  } else if (!Unlzma(rest, expected, movie.body)) {
    return fail("damaged compressed body");
  }
  try {
    Reader r(movie.body);
    movie.frame = r.ReadRect();
    // For bytes 0x80 then 0x18, the rate is 24 + 128/256 = 24.5.
    const uint8_t fraction = r.U8();  // 8.8 fixed point, fraction first
    movie.frameRate = r.U8() + fraction / 256.0;
    movie.frameCount = r.U16();
    movie.tagsOffset = r.Position();
  } catch (const ParseError&) {
    return fail("header ends early");
  }
  return movie;
}

bool TagWalker::Next(Tag& tag) {
  // pos_ only advances after a bounds check, so it never passes the end and these subtractions
  // cannot wrap.
  if (tags_.size() - pos_ < 2) return false;
  const uint16_t head = uint16_t(tags_[pos_] | tags_[pos_ + 1] << 8);
  pos_ += 2;
  // In the little-endian head, the low six bits are the length and the rest is the code. Bytes 44
  // 02 form 0x0244, which gives length 4 and code 9. A length of 0x3F means a 32-bit length
  // follows.
  size_t length = head & 0x3F;
  if (length == 0x3F) {
    if (tags_.size() - pos_ < 4) return false;
    length = uint32_t(tags_[pos_]) | uint32_t(tags_[pos_ + 1]) << 8 | uint32_t(tags_[pos_ + 2]) << 16 |
             uint32_t(tags_[pos_ + 3]) << 24;
    pos_ += 4;
  }
  // A tag longer than the bytes remaining ends the walk.
  if (length > tags_.size() - pos_) return false;
  tag.code = head >> 6;
  tag.data = tags_.subspan(pos_, length);
  pos_ += length;
  return true;
}

}  // namespace SWF::format
