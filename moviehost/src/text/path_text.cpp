/*
 * Converts file-name text between wide strings, UTF-16 and UTF-8 bytes. WideFromUtf8 turns each
 * byte that cannot start a valid sequence into U+DC00 plus that byte, and Utf8FromWide turns
 * U+DC80..U+DCFF back into that single byte, so undecodable names still go to wide and back byte
 * for byte. WideFromUtf16 joins surrogate pairs and keeps lone surrogates as they are.
 */
#include "text/path_text.h"

#include <cstdint>

namespace SWF::detail {

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const uint32_t c = uint32_t(w);
    // Checked before the general ranges, which would otherwise encode these as three bytes;
    // U+DCA9, for example, becomes the single byte 0xA9.
    if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(char(c - 0xDC00));  // an undecodable byte, restored
    } else if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x110000) {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::wstring WideFromUtf16(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint32_t u = text[i];
    // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 + (0x3D
    // << 10) + 0x200 = 0x1F600.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      out.push_back(wchar_t(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      // An unpaired surrogate, or any other unit, is kept as its own value.
      out.push_back(wchar_t(u));
    }
  }
  return out;
}

std::wstring WideFromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t b = uint8_t(bytes[i]);
    // F0..F4 lead four-byte forms, E0..EF three and C2..DF two; C0, C1, F5 and up and continuation
    // bytes lead none and fall to the escape below.
    int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
    if (b >= 0xF5) extra = 0;
    uint32_t c = extra == 3 ? b & 0x07 : extra == 2 ? b & 0x0F : b & 0x1F;
    bool ok = b < 0x80 || extra > 0;
    if (extra > 0) {
      for (int k = 1; ok && k <= extra; ++k) {
        // A missing or wrong continuation byte fails the sequence; only the lead byte is escaped
        // and decoding resumes at the next byte, so the byte that broke it is read again.
        if (i + k >= bytes.size() || (uint8_t(bytes[i + k]) & 0xC0) != 0x80) {
          ok = false;
        } else {
          c = (c << 6) | (uint8_t(bytes[i + k]) & 0x3F);
        }
      }
      // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
      if (ok && ((extra == 2 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) || (extra == 3 && (c < 0x10000 || c > 0x10FFFF))))
        ok = false;
    }
    if (b < 0x80) {
      out.push_back(wchar_t(b));
      ++i;
    } else if (ok) {
      out.push_back(wchar_t(c));
      i += size_t(extra) + 1;
    } else {
      // A lone 0xE9, for example, becomes U+DCE9.
      out.push_back(wchar_t(0xDC00 + b));
      ++i;
    }
  }
  return out;
}

}  // namespace SWF::detail
