/*
 * Adapts an open stdio file to the ByteSource callbacks, so the header reader reads a plain file
 * through the same calls as the decoding sources.
 */
#include "header/byte_source.h"

namespace SWF::detail {
namespace {

size_t FileRead(void* buffer, size_t size, void* handle) {
  return std::fread(buffer, 1, size, static_cast<std::FILE*>(handle));
}

int64_t FileSeek(int64_t position, void* handle) {
  auto* file = static_cast<std::FILE*>(handle);
  // Clears the error and end-of-file flags left by earlier reads, so reads after the seek start
  // fresh.
  std::clearerr(file);
  std::fseek(file, long(position), SEEK_SET);
  return std::ftell(file);
}

int64_t FileTell(void* handle) { return std::ftell(static_cast<std::FILE*>(handle)); }

void FileClose(void* handle) { std::fclose(static_cast<std::FILE*>(handle)); }

}  // namespace

ByteSource FileSource(std::FILE* file) { return {file, FileRead, FileSeek, FileTell, FileClose}; }

}  // namespace SWF::detail
