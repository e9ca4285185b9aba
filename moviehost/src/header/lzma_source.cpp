#include <lzma.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "header/byte_source.h"

namespace SWF::detail {
namespace {

constexpr size_t kInputSize = 4096;

// liblzma reads the "alone" format: 5 property bytes and an 8-byte size in
// front of the raw stream, which is what a ZWS body lacks; the header is fed
// first, then the file's bytes.
struct LzmaDecoder {
  ByteSource under;
  lzma_stream stream = LZMA_STREAM_INIT;
  int64_t delivered = 0;
  bool ended = false;
  bool failed = false;
  uint8_t header[13];
  bool headerFed = false;
  uint8_t input[kInputSize];
};

size_t LzmaRead(void* buffer, size_t size, void* handle) {
  auto* in = static_cast<LzmaDecoder*>(handle);
  if (in->failed) return 0;
  lzma_stream& z = in->stream;
  z.next_out = static_cast<uint8_t*>(buffer);
  z.avail_out = size;
  while (z.avail_out > 0 && !in->ended) {
    if (z.avail_in == 0) {
      if (!in->headerFed) {
        z.next_in = in->header;
        z.avail_in = sizeof in->header;
        in->headerFed = true;
      } else {
        const size_t got = in->under.read(in->input, kInputSize, in->under.handle);
        if (got == 0) break;
        z.next_in = in->input;
        z.avail_in = got;
      }
    }
    const lzma_ret result = lzma_code(&z, LZMA_RUN);
    if (result == LZMA_STREAM_END) {
      in->ended = true;
    } else if (result != LZMA_OK) {
      in->failed = true;
      break;
    }
  }
  const size_t count = size - z.avail_out;
  in->delivered += int64_t(count);
  return count;
}

// Decoding only moves forward: a seek behind the current position fails.
int64_t LzmaSeek(int64_t position, void* handle) {
  auto* in = static_cast<LzmaDecoder*>(handle);
  uint8_t scratch[kInputSize];
  while (!in->failed && in->delivered < position) {
    const size_t want = size_t(std::min<int64_t>(position - in->delivered, kInputSize));
    if (LzmaRead(scratch, want, in) == 0) break;
  }
  return in->delivered;
}

int64_t LzmaTell(void* handle) { return static_cast<LzmaDecoder*>(handle)->delivered; }

void LzmaClose(void* handle) {
  auto* in = static_cast<LzmaDecoder*>(handle);
  lzma_end(&in->stream);
  delete in;
}

}  // namespace

ByteSource LzmaSource(const ByteSource& under, const uint8_t properties[5], uint64_t size) {
  auto* in = new (std::nothrow) LzmaDecoder;
  if (!in) return {};
  in->under = under;
  std::memcpy(in->header, properties, 5);
  for (int i = 0; i < 8; ++i) in->header[5 + i] = uint8_t(size >> (8 * i));
  if (lzma_alone_decoder(&in->stream, UINT64_MAX) != LZMA_OK) in->failed = true;
  return {in, LzmaRead, LzmaSeek, LzmaTell, LzmaClose};
}

}  // namespace SWF::detail
