// The byte source the header reader reads through: a handle and four
// operations, so the same reads work on the plain file and on the inflated
// (or LZMA-decoded) body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace SWF::detail {

struct ByteSource {
  void* handle = nullptr;
  size_t (*read)(void* buffer, size_t size, void* handle) = nullptr;
  int64_t (*seek)(int64_t position, void* handle) = nullptr;  // returns the new position
  int64_t (*tell)(void* handle) = nullptr;
  void (*close)(void* handle) = nullptr;
};

// A source over an open file; close closes the file.
ByteSource FileSource(std::FILE* file);

// A source that inflates the zlib stream read from `under`, starting at its
// current position. Its close puts unused input back into `under` and frees
// the inflater; `under` stays open. Returns a source with a null handle when
// memory runs out.
ByteSource InflatingSource(const ByteSource& under);

// A source that decodes the raw LZMA stream of a "ZWS" body: `properties` are
// the five LZMA property bytes and `size` the decoded length.
ByteSource LzmaSource(const ByteSource& under, const uint8_t properties[5], uint64_t size);

}  // namespace SWF::detail
