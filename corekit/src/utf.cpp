// UTF-8 and UTF-16 to and from wide text, with byte escapes for invalid UTF-8.
#include "utf.h"

namespace APP_CFG::detail {

namespace {

// For example, the raw byte 0x9F decodes to U+DC9F.
constexpr char32_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry raw bytes 0x80..0xFF

// UTF-8 continuation bytes have 10 as their top two bits.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Encodes one to four bytes by range; callers must pass at most U+10FFFF and no surrogate, which
// Utf8FromWide ensures before calling.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::wstring WideFromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      out += wchar_t(c);
      ++i;
      continue;
    }
    // The lead byte sets how many continuation bytes follow and the smallest value that length may
    // encode. A stray continuation byte or a byte of 0xF8 or above leaves n at 0, which makes the
    // sequence invalid.
    size_t n = 0;
    char32_t code = 0, minimum = 0;
    if ((c & 0xE0) == 0xC0) n = 1, code = c & 0x1F, minimum = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 2, code = c & 0x0F, minimum = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 3, code = c & 0x07, minimum = 0x10000;
    // i + n < size checks that all n continuation bytes exist, so a lone 0xC3 at the end is
    // escaped.
    bool valid = n > 0 && i + n < bytes.size();
    for (size_t k = 1; valid && k <= n; ++k) {
      if (!IsContinuation(bytes[i + k])) valid = false;
      else code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
      valid = false;
    if (valid) {
      out += wchar_t(code);
      i += n + 1;
    } else {
      // Only the lead byte is escaped, and decoding resumes at the next byte; bytes C3 41 give
      // U+DCC3 followed by 'A'.
      out += wchar_t(kEscapeBase + c);
      ++i;
    }
  }
  return out;
}

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const char32_t c = char32_t(w);
    // Escapes turn back into their raw bytes, so U+DCC3 gives 0xC3. Other surrogates and
    // out-of-range values become U+FFFD.
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) out += char(c - kEscapeBase);
    else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) AppendUtf8(out, 0xFFFD);
    else AppendUtf8(out, c);
  }
  return out;
}

std::wstring WideFromUtf16(std::string_view bytes, bool big_endian) {
  std::wstring out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](size_t i) -> char32_t {
    const unsigned char a = bytes[i], b = bytes[i + 1];
    return big_endian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  // An odd final byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char32_t u = unit(i);
    // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. A high surrogate not followed by a low one is kept as a single unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out += wchar_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    out += wchar_t(u);
  }
  return out;
}

std::string Utf16FromWide(std::wstring_view text, bool big_endian) {
  std::string out;
  out.reserve(text.size() * 2);
  auto put = [&](char32_t u) {
    const char hi = char(u >> 8), lo = char(u & 0xFF);
    if (big_endian) out += hi, out += lo;
    else out += lo, out += hi;
  };
  for (wchar_t w : text) {
    char32_t c = char32_t(w);
    // Characters above U+FFFF split into a pair, so 0x1F600 gives D83D DE00. Surrogates in the
    // input, escapes included, are written as single units.
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c >= 0x10000) {
      c -= 0x10000;
      put(0xD800 + (c >> 10));
      put(0xDC00 + (c & 0x3FF));
    } else {
      put(c);
    }
  }
  return out;
}

// text must not be null, even when limit is 0.
size_t BoundedLength(const wchar_t* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

}  // namespace APP_CFG::detail
