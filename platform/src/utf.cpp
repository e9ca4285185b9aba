#include "platform/utf.h"

#include <cstdint>

namespace platform {
namespace {

constexpr char32_t kByteEscape = 0xDC00;  // + a byte 0x80..0xFF that is not UTF-8
constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsByteEscape(char32_t c) { return c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF; }

uint8_t At(std::string_view s, size_t i) { return uint8_t(s[i]); }

// The length of the well-formed UTF-8 sequence of a Unicode scalar value that
// starts s (its value in c), or 0 when none does.
size_t ScalarAt(std::string_view s, char32_t& c) {
  if (s.empty()) return 0;
  const uint8_t lead = At(s, 0);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  size_t n;
  char32_t least;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2, c = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3, c = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4, c = lead & 0x07, least = 0x10000;
  else return 0;
  if (s.size() < n) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((At(s, k) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (At(s, k) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

// The surrogate written in UTF-8's three-byte pattern at the start of s
// (ED A0..BF 80..BF), or 0.
char32_t SurrogateAt(std::string_view s) {
  if (s.size() < 3 || At(s, 0) != 0xED || (At(s, 1) & 0xE0) != 0xA0 || (At(s, 2) & 0xC0) != 0x80) return 0;
  return 0xD000 | char32_t(At(s, 1) & 0x3F) << 6 | char32_t(At(s, 2) & 0x3F);
}

// Calls emit with each code point the bytes stand for (see the header).
template <typename Emit>
void Decode(std::string_view bytes, Emit emit) {
  size_t i = 0;
  auto escape = [&](size_t end) {
    for (; i < end; ++i) emit(kByteEscape + At(bytes, i));
  };
  while (i < bytes.size()) {
    const std::string_view rest = bytes.substr(i);
    char32_t c;
    if (const size_t n = ScalarAt(rest, c)) {
      emit(c);
      i += n;
      continue;
    }
    const char32_t surrogate = SurrogateAt(rest);
    if (IsHigh(surrogate)) {
      // A run of high halves stands only when no low half follows it; read
      // otherwise, the last would join what follows into another character.
      size_t end = i;
      while (IsHigh(SurrogateAt(bytes.substr(end)))) end += 3;
      if (end == bytes.size() || ScalarAt(bytes.substr(end), c)) {
        for (; i < end; i += 3) emit(SurrogateAt(bytes.substr(i)));
      } else {
        escape(end);
      }
    } else if (IsLow(surrogate) && !IsByteEscape(surrogate)) {
      emit(surrogate);
      i += 3;
    } else {
      escape(i + 1);
    }
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (IsByteEscape(c)) {
    out += char(c - kByteEscape);
    return;
  }
  if (c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {  // lone surrogates too: ED A0..BF xx
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c > 0x10FFFF) c = kReplacement;
  if (c < 0x10000) {
    out += char16_t(c);
  } else {
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
  }
}

// Calls emit with each code point of the UTF-16 text: pairs joined, lone
// halves as they are.
template <typename Emit>
void DecodeUtf16(std::u16string_view text, Emit emit) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t u = text[i];
    if (IsHigh(u) && i + 1 < text.size() && IsLow(text[i + 1])) {
      emit(0x10000 + ((u - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else {
      emit(u);
    }
  }
}

}  // namespace

std::u16string ToUtf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  Decode(bytes, [&](char32_t c) { AppendUtf16(out, c); });
  return out;
}

std::wstring ToWide(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  Decode(bytes, [&](char32_t c) { out += wchar_t(c); });
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  DecodeUtf16(text, [&](char32_t c) { AppendUtf8(out, c); });
  return out;
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) AppendUtf8(out, char32_t(w));
  return out;
}

std::wstring ToWide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  DecodeUtf16(text, [&](char32_t c) { out += wchar_t(c); });
  return out;
}

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) AppendUtf16(out, char32_t(w));
  return out;
}

}  // namespace platform
