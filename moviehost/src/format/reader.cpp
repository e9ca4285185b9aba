/*
 * Implements the Reader's cursor over one span. `pos_` counts the whole bytes consumed, while
 * `current_` and `bitsLeft_` hold the partly used byte of a bit field. Every byte-level read calls
 * `Align` first, which drops the unread bits of that byte, so a byte read that follows a bit field
 * starts at the next whole byte. The byte reads check the full length before `pos_` moves. `Bits`
 * pulls in one byte at a time, so a bit read that fails may already have advanced.
 */
#include "format/reader.h"

namespace SWF::format {

uint8_t Reader::U8() {
  Align();
  if (pos_ >= bytes_.size()) throw ParseError("data ends early");
  return bytes_[pos_++];
}

uint16_t Reader::U16() {
  const auto b = Bytes(2);
  // Little-endian: the bytes 0x34, 0x12 give 0x1234.
  return uint16_t(b[0] | b[1] << 8);
}

uint32_t Reader::U32() {
  const auto b = Bytes(4);
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

std::span<const uint8_t> Reader::Bytes(size_t n) {
  Align();
  // Compares against the bytes remaining rather than computing `pos_ + n`, so a huge `n` cannot
  // wrap past the check.
  if (n > bytes_.size() - pos_) throw ParseError("data ends early");
  const auto out = bytes_.subspan(pos_, n);
  pos_ += n;
  return out;
}

std::string Reader::String() {
  Align();
  size_t end = pos_;
  while (end < bytes_.size() && bytes_[end]) ++end;
  // With no zero byte before the end, this throws and the position stays where the string began.
  if (end >= bytes_.size()) throw ParseError("unterminated string");
  std::string out(reinterpret_cast<const char*>(bytes_.data() + pos_), end - pos_);
  pos_ = end + 1;
  return out;
}

uint32_t Reader::Bits(unsigned n) {
  if (n > 32) throw ParseError("bit field too wide");
  uint32_t result = 0;
  while (n > 0) {
    if (bitsLeft_ == 0) {
      if (pos_ >= bytes_.size()) throw ParseError("data ends early");
      current_ = bytes_[pos_++];
      bitsLeft_ = 8;
    }
    const unsigned take = n < bitsLeft_ ? n : bitsLeft_;
    const unsigned shift = bitsLeft_ - take;
    // Takes the top `take` bits of the current byte first. Example: `current_` = 0b10110000 with 8
    // bits left and n = 3 gives shift 5, so the result is 0b101 and 5 bits remain.
    result = uint32_t((uint64_t(result) << take) | ((current_ >> shift) & ((1u << take) - 1)));
    bitsLeft_ -= take;
    n -= take;
  }
  return result;
}

int32_t Reader::SBits(unsigned n) {
  const uint32_t v = Bits(n);
  if (n == 0 || n >= 32) return int32_t(v);
  // Sign-extends from bit n-1. Example: n = 4 and v = 0b1010 has the top bit set, so v |
  // 0xFFFFFFF0 gives -6.
  return (v & (1u << (n - 1))) ? int32_t(v | (~0u << n)) : int32_t(v);
}

Rect Reader::ReadRect() {
  Align();
  // A single 5-bit width serves all four fields. A width of 0 reads every coordinate as 0.
  const unsigned n = Bits(5);
  Rect r;
  r.xmin = SBits(n);
  r.xmax = SBits(n);
  r.ymin = SBits(n);
  r.ymax = SBits(n);
  Align();
  return r;
}

Matrix Reader::ReadMatrix() {
  Align();
  Matrix m;
  // The scale pair and the rotate/skew pair each carry an optional flag and their own width. The
  // translation is always present.
  if (Flag()) {
    const unsigned n = Bits(5);
    m.a = FBits(n);
    m.d = FBits(n);
  }
  if (Flag()) {
    const unsigned n = Bits(5);
    m.b = FBits(n);
    m.c = FBits(n);
  }
  const unsigned n = Bits(5);
  m.tx = SBits(n);
  m.ty = SBits(n);
  Align();
  return m;
}

ColorTransform Reader::ReadColorTransform(bool withAlpha) {
  Align();
  ColorTransform t;
  // The add flag precedes the multiply flag in the stream, but the multiply values are read first.
  const bool hasAdd = Flag(), hasMult = Flag();
  const unsigned n = Bits(4);
  if (hasMult) {
    t.rm = SBits(n);
    t.gm = SBits(n);
    t.bm = SBits(n);
    if (withAlpha) t.am = SBits(n);
  }
  if (hasAdd) {
    t.ra = SBits(n);
    t.ga = SBits(n);
    t.ba = SBits(n);
    if (withAlpha) t.aa = SBits(n);
  }
  Align();
  return t;
}

Rgba Reader::ReadRgb() {
  const auto b = Bytes(3);
  return {b[0], b[1], b[2], 255};
}

Rgba Reader::ReadRgba() {
  const auto b = Bytes(4);
  return {b[0], b[1], b[2], b[3]};
}

}  // namespace SWF::format
