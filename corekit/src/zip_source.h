// Random access to the bytes of an archive being read: a file descriptor
// (read with pread, so its position is never moved) or a caller's memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace APP_CFG::Zip::detail {

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly size bytes at offset; false when they are not all there.
  virtual bool ReadAt(uint64_t offset, void* out, size_t size) = 0;
  // The bytes themselves when the archive is in memory, else null.
  virtual const unsigned char* View(uint64_t offset, size_t size) const { return nullptr; }
};

class FileSource final : public ArchiveSource {
 public:
  // Takes ownership of fd; size is the file's length.
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~FileSource() override;
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t size) override;

 private:
  int fd_;
  uint64_t size_;
};

class MemorySource final : public ArchiveSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const unsigned char*>(data)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* out, size_t size) override;
  const unsigned char* View(uint64_t offset, size_t size) const override {
    return offset <= size_ && size <= size_ - offset ? data_ + offset : nullptr;
  }

 private:
  const unsigned char* data_;
  size_t size_;
};

}  // namespace APP_CFG::Zip::detail
