// Windows-1252: bytes 0x80..0x9F come from a table; all others are the
// Unicode characters of the same number.
#include "windows1252.h"

namespace APP_CFG::detail {

namespace {

constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

}  // namespace

std::wstring WideFromWindows1252(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    const unsigned char c = static_cast<unsigned char>(b);
    out += c >= 0x80 && c < 0xA0 ? wchar_t(kHigh[c - 0x80]) : wchar_t(c);
  }
  return out;
}

std::optional<std::string> Windows1252FromWide(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t w : text) {
    if ((w >= 0 && w < 0x80) || (w >= 0xA0 && w <= 0xFF)) {
      out += char(w);
      continue;
    }
    size_t i = 0;
    while (i < 32 && wchar_t(kHigh[i]) != w) ++i;
    if (i == 32) return std::nullopt;
    out += char(0x80 + i);
  }
  return out;
}

}  // namespace APP_CFG::detail
