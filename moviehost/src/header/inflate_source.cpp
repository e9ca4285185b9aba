/*
 * Presents a zlib stream, read from another ByteSource, as a byte source of its inflated bytes. An
 * Inflater owns the z_stream, a 4096-byte input buffer and the count of bytes handed out. Reads
 * refill input in chunks and inflate until the caller's buffer is full, the stream ends or input
 * runs dry. Seeking forward inflates and discards; seeking back resets the inflater and rewinds
 * the underlying source to where the stream began. After any zlib error the source reads nothing
 * more.
 */
#include <zlib.h>

#include <algorithm>
#include <new>

#include "header/byte_source.h"

namespace SWF::detail {
namespace {

constexpr size_t kInputSize = 4096;

struct Inflater {
  ByteSource under;
  z_stream stream{};
  int64_t start = 0;      // position in `under` where the compressed data begins
  int64_t delivered = 0;  // inflated bytes handed out so far
  bool ended = false;
  bool failed = false;
  unsigned char input[kInputSize];
};

size_t InflateRead(void* buffer, size_t size, void* handle) {
  auto* in = static_cast<Inflater*>(handle);
  if (in->failed) return 0;
  z_stream& z = in->stream;
  z.next_out = static_cast<Bytef*>(buffer);
  z.avail_out = uInt(size);
  // Running out of input leaves the loop with a short count; the caller sees zero only when
  // nothing at all was produced.
  while (z.avail_out > 0 && !in->ended) {
    if (z.avail_in == 0) {
      const size_t got = in->under.read(in->input, kInputSize, in->under.handle);
      if (got == 0) break;
      z.next_in = in->input;
      z.avail_in = uInt(got);
    }
    // Z_SYNC_FLUSH hands out what output the input so far allows; any result other than Z_OK or
    // Z_STREAM_END marks the source failed for good.
    const int result = inflate(&z, Z_SYNC_FLUSH);
    if (result == Z_STREAM_END) {
      in->ended = true;
    } else if (result != Z_OK) {
      in->failed = true;
    }
    if (in->failed) break;
  }
  const size_t count = size - z.avail_out;
  in->delivered += int64_t(count);
  return count;
}

int64_t InflateSeek(int64_t position, void* handle) {
  auto* in = static_cast<Inflater*>(handle);
  if (in->failed) return in->delivered;
  // Going back means starting over: the inflater is reset, the underlying source rewound to
  // `start`, and the loop below inflates forward again.
  if (position < in->delivered) {
    if (inflateReset(&in->stream) != Z_OK) {
      in->failed = true;
      return in->delivered;
    }
    in->under.seek(in->start, in->under.handle);
    in->stream.avail_in = 0;
    in->delivered = 0;
    in->ended = false;
  }
  unsigned char scratch[kInputSize];
  while (in->delivered < position) {
    const size_t want = size_t(std::min<int64_t>(position - in->delivered, kInputSize));
    if (InflateRead(scratch, want, in) == 0) break;
  }
  return in->delivered;
}

int64_t InflateTell(void* handle) { return static_cast<Inflater*>(handle)->delivered; }

void InflateClose(void* handle) {
  auto* in = static_cast<Inflater*>(handle);
  // Leave the underlying source right after the compressed data used.
  if (in->stream.avail_in > 0) in->under.seek(in->under.tell(in->under.handle) - in->stream.avail_in, in->under.handle);
  inflateEnd(&in->stream);
  delete in;
}

}  // namespace

ByteSource InflatingSource(const ByteSource& under) {
  auto* in = new (std::nothrow) Inflater;
  if (!in) return {};
  in->under = under;
  in->start = under.tell(under.handle);
  // Window bits 15 expects a zlib header and a 32 KiB window; a failed init still returns a
  // source, one that reads nothing.
  if (inflateInit2(&in->stream, 15) != Z_OK) in->failed = true;
  return {in, InflateRead, InflateSeek, InflateTell, InflateClose};
}

}  // namespace SWF::detail
