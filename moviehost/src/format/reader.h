// Primitive reads over one bounded span of bytes: integers, bit fields,
// fixed-point values, strings and the compound records built from them. A
// read past the end throws ParseError, so a tag can never read into the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "format/types.h"

namespace SWF::format {

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }

  uint8_t U8();
  uint16_t U16();
  int16_t S16() { return int16_t(U16()); }
  uint32_t U32();
  double Fixed8() { return S16() / 256.0; }
  std::span<const uint8_t> Bytes(size_t n);
  std::span<const uint8_t> Rest() { return Bytes(Remaining()); }
  void Skip(size_t n) { Bytes(n); }
  std::string String();  // zero-terminated

  // Bit fields, most significant bit first; byte reads align first.
  uint32_t Bits(unsigned n);
  int32_t SBits(unsigned n);
  double FBits(unsigned n) { return SBits(n) / 65536.0; }
  bool Flag() { return Bits(1) != 0; }
  void Align() { bitsLeft_ = 0; }

  Rect ReadRect();
  Matrix ReadMatrix();
  ColorTransform ReadColorTransform(bool withAlpha);
  Rgba ReadRgb();
  Rgba ReadRgba();

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  uint8_t current_ = 0;
  unsigned bitsLeft_ = 0;
};

}  // namespace SWF::format
