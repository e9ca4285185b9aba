// Archive sinks: buffered descriptor output and bounded memory output.
#include "zip_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace APP_CFG::Zip::detail {

namespace {

// FileSink gathers small writes into a buffer of 64 KiB before handing them to the descriptor.
constexpr size_t kBufferSize = 1 << 16;

}  // namespace

bool WriteFully(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t put = write(fd, data, size);
    // An interrupted write is retried. A write that puts nothing out counts as failure, which
    // stops the loop from spinning.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    data += put;
    size -= size_t(put);
  }
  return true;
}

FileSink::FileSink(int fd) : fd_(fd) {
  struct stat st;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  // Only a regular file at a known position can be overwritten later; a pipe gets start 0 and
  // WriteAt refuses with kSeek.
  seekable_ = at >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  start_ = seekable_ ? uint64_t(at) : 0;
  buffer_.reserve(kBufferSize);
}

FileSink::~FileSink() { close(fd_); }

Result FileSink::Write(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  if (buffer_.size() + size > kBufferSize) {
    if (const Result r = Flush(); r != kOk) return r;
    // After the flush, a write at least as large as the buffer goes straight out, keeping the byte
    // order. For example, with 60000 bytes buffered, a 10000-byte write flushes 60000 and then
    // buffers 10000.
    if (size >= kBufferSize) {
      if (!WriteFully(fd_, p, size)) return kWrite;
      written_ += size;
      return kOk;
    }
  }
  buffer_.insert(buffer_.end(), p, p + size);
  return kOk;
}

Result FileSink::WriteAt(uint64_t offset, const void* data, size_t size) {
  if (!seekable_) return kSeek;
  // Flushing first makes written_ count every byte, so the bounds check and pwrite see the whole
  // archive. pwrite leaves the descriptor's position at the end for the next Write.
  if (const Result r = Flush(); r != kOk) return r;
  if (offset > written_ || size > written_ - offset) return kSeek;
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t at = start_ + offset;
  while (size > 0) {
    const ssize_t put = pwrite(fd_, p, size, off_t(at));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return kWrite;
    p += put;
    at += uint64_t(put);
    size -= size_t(put);
  }
  return kOk;
}

Result FileSink::Flush() {
  if (buffer_.empty()) return kOk;
  const bool ok = WriteFully(fd_, buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
  return ok ? kOk : kWrite;
}

MemorySink::MemorySink(void* buffer, size_t capacity) : capacity_(capacity) {
  // With no caller buffer, the sink allocates its own block of capacity bytes, and Data() points
  // into it.
  if (!buffer) own_.resize(capacity);
  data_ = buffer ? static_cast<unsigned char*>(buffer) : own_.data();
}

Result MemorySink::Write(const void* data, size_t size) {
  // used_ never exceeds capacity_, so the subtraction cannot underflow.
  if (size > capacity_ - used_) return kMemorySize;
  if (size) std::memcpy(data_ + used_, data, size);
  used_ += size;
  return kOk;
}

Result MemorySink::WriteAt(uint64_t offset, const void* data, size_t size) {
  // Only bytes already written may be overwritten.
  if (offset > used_ || size > used_ - offset) return kSeek;
  if (size) std::memcpy(data_ + offset, data, size);
  return kOk;
}

}  // namespace APP_CFG::Zip::detail
