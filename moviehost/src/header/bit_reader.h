// Reads bit fields, most significant bit first, through a byte source. A
// failed read is not detected: the byte it would have filled stays zero, so
// missing bytes read as zero bits.
#pragma once

#include <cstdint>

#include "header/byte_source.h"

namespace SWF::detail {

class BitReader {
 public:
  explicit BitReader(const ByteSource& source) : source_(source) {}

  uint32_t Read(unsigned n) {
    uint32_t result = 0;
    while (n > 0) {
      if (left_ == 0) {
        current_ = 0;
        source_.read(&current_, 1, source_.handle);
        left_ = 8;
      }
      if (n < left_) {
        const unsigned shift = left_ - n;
        result |= uint32_t(current_) >> shift;
        current_ &= uint8_t((1u << shift) - 1);
        left_ -= n;
        return result;
      }
      result |= uint32_t(current_) << (n - left_);
      n -= left_;
      current_ = 0;
      left_ = 0;
    }
    return result;
  }

 private:
  const ByteSource& source_;
  uint8_t current_ = 0;
  unsigned left_ = 0;
};

// Sign-extends the low `bits` bits of `value`.
inline int32_t SignExtend(uint32_t value, unsigned bits) {
  if (bits == 0 || bits >= 32) return int32_t(value);
  if (value & (1u << (bits - 1))) value |= ~0u << bits;
  return int32_t(value);
}

}  // namespace SWF::detail
