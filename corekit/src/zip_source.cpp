// Archive sources: positioned reads that never pass the end.
#include "zip_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace APP_CFG::Zip::detail {

FileSource::~FileSource() { close(fd_); }

bool FileSource::ReadAt(uint64_t offset, void* out, size_t size) {
  // The length check subtracts instead of adding, so offset plus size cannot wrap. With size_ 100
  // and offset 90, at most 10 bytes may be asked for.
  if (offset > size_ || size > size_ - offset) return false;
  auto* p = static_cast<unsigned char*>(out);
  while (size > 0) {
    const ssize_t got = pread(fd_, p, size, off_t(offset));
    if (got < 0 && errno == EINTR) continue;
    // A zero return means the file ended before size_, so the read fails instead of looping for
    // ever on an empty pread.
    if (got <= 0) return false;
    p += got;
    offset += uint64_t(got);
    size -= size_t(got);
  }
  return true;
}

bool MemorySource::ReadAt(uint64_t offset, void* out, size_t size) {
  if (offset > size_ || size > size_ - offset) return false;
  if (size) std::memcpy(out, data_ + offset, size);
  return true;
}

}  // namespace APP_CFG::Zip::detail
