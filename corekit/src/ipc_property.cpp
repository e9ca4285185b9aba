// Property: one message framed as id, value size and value bytes.
#include <cstring>

#include "corekit/ipc.h"

namespace APP_CFG::IPC {

// Zero-filled buffer of the given size, so Id and Size read 0 until a header is written into it.
Property::Property(uint32_t buffer_size) : buffer_(buffer_size, 0) {}

// Writes an 8-byte header before the value: id, then size, in host byte order. size_t(size) + 8
// keeps the sum from wrapping when size is near the 32-bit limit.
Property::Property(uint32_t id, uint32_t size, const void* value) : buffer_(size_t(size) + 8, 0) {
  std::memcpy(buffer_.data(), &id, 4);
  std::memcpy(buffer_.data() + 4, &size, 4);
  if (value && size) std::memcpy(buffer_.data() + 8, value, size);
}

uint32_t Property::Id() const {
  uint32_t id = 0;
  if (buffer_.size() >= 4) std::memcpy(&id, buffer_.data(), 4);
  return id;
}

uint32_t Property::Size() const {
  uint32_t size = 0;
  if (buffer_.size() >= 8) std::memcpy(&size, buffer_.data() + 4, 4);
  return size;
}

bool Property::IsWhole(uint32_t bytes_read) const {
  // bytes_read - 8 is only evaluated once bytes_read >= 8 holds, so it cannot wrap; with 20 bytes
  // read, a Size() of 12 is whole and 13 is not.
  return bytes_read >= 8 && bytes_read <= buffer_.size() && Size() <= bytes_read - 8;
}

}  // namespace APP_CFG::IPC
