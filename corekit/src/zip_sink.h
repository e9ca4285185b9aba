// Where an archive being written goes: a file descriptor (buffered, from the
// position it had when the archive began) or a fixed block of memory.
// Offsets are relative to the archive's first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corekit/zip.h"

namespace APP_CFG::Zip::detail {

// Writes all of data to fd, retrying short and interrupted writes.
bool WriteFully(int fd, const unsigned char* data, size_t size);

class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  virtual Result Write(const void* data, size_t size) = 0;
  // Overwrites bytes already written; only when CanReposition().
  virtual Result WriteAt(uint64_t offset, const void* data, size_t size) = 0;
  virtual bool CanReposition() const = 0;
  virtual uint64_t Position() const = 0;
  // Pushes buffered bytes out.
  virtual Result Flush() = 0;
};

class FileSink final : public ArchiveSink {
 public:
  // Takes ownership of fd.
  explicit FileSink(int fd);
  ~FileSink() override;
  Result Write(const void* data, size_t size) override;
  Result WriteAt(uint64_t offset, const void* data, size_t size) override;
  bool CanReposition() const override { return seekable_; }
  uint64_t Position() const override { return written_ + buffer_.size(); }
  Result Flush() override;

 private:
  int fd_;
  bool seekable_ = false;
  uint64_t start_ = 0;    // the descriptor's position when the archive began
  uint64_t written_ = 0;  // bytes already handed to the descriptor
  std::vector<unsigned char> buffer_;
};

class MemorySink final : public ArchiveSink {
 public:
  // Writes into buffer, or into a block of its own when buffer is null.
  MemorySink(void* buffer, size_t capacity);
  Result Write(const void* data, size_t size) override;
  Result WriteAt(uint64_t offset, const void* data, size_t size) override;
  bool CanReposition() const override { return true; }
  uint64_t Position() const override { return used_; }
  Result Flush() override { return kOk; }
  unsigned char* Data() { return data_; }

 private:
  std::vector<unsigned char> own_;
  unsigned char* data_;
  size_t capacity_;
  size_t used_ = 0;
};

}  // namespace APP_CFG::Zip::detail
