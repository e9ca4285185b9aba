// Number and byte-block text for IniFile.
#include "ini_values.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace APP_CFG::detail {

unsigned char EffectiveBase(unsigned char base) { return base == 2 || base == 8 || base == 16 ? base : 10; }

namespace {

int DigitValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'z') return c - L'a' + 10;
  if (c >= L'A' && c <= L'Z') return c - L'A' + 10;
  // 99 is at least every base, so non-alphanumeric characters end the digit loop and fail the "0x"
  // check.
  return 99;
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

}  // namespace

uint32_t ParseUnsigned(std::wstring_view text, unsigned char base) {
  base = EffectiveBase(base);
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // "0x" is skipped only when a hex digit follows it. "0x" alone parses its "0" and yields 0.
  if (base == 16 && i + 2 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
      DigitValue(text[i + 2]) < 16)
    i += 2;
  uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && DigitValue(text[i]) < base; ++i) {
    value = value * base + uint64_t(DigitValue(text[i]));
    // Clamping keeps value * base + digit within 64 bits on the next step. Overflow wins over the
    // sign, so "-99999999999" gives 0xFFFFFFFF.
    if (value > 0xFFFFFFFFu) overflow = true, value = 0xFFFFFFFFu;
  }
  if (overflow) return 0xFFFFFFFFu;
  // Negation wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-5" gives 4294967291.
  return negative ? uint32_t(0u - uint32_t(value)) : uint32_t(value);
}

double ParseDouble(std::wstring_view text) {
  std::string ascii;
  for (wchar_t c : text) {
    // Only the leading run of ASCII, at most 1024 characters, is passed on. Text after a non-ASCII
    // character or a NUL is ignored.
    if (c <= 0 || c >= 0x80 || ascii.size() >= 1024) break;
    ascii += char(c);
  }
  // The standard parse, pinned to the C locale's decimal point.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  // A trailing non-number is ignored, so "2.5kg" gives 2.5.
  return strtod_l(ascii.c_str(), nullptr, c_locale);
}

std::wstring FormatUnsigned(uint32_t value, unsigned char base) {
  base = EffectiveBase(base);
  if (base == 2) {
    std::wstring digits;
    do {
      // Digits are collected least significant first and then reversed. The do-while gives "0" for
      // zero, and 6 goes "011" to "110".
      digits += (value & 1) ? L'1' : L'0';
      value >>= 1;
    } while (value > 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
  }
  char buffer[40];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  std::wstring out(buffer, r.ptr);
  // to_chars writes lowercase, so 255 becomes "ff" and then "FF".
  if (base == 16) std::transform(out.begin(), out.end(), out.begin(), [](wchar_t c) { return std::towupper(c); });
  return out;
}

std::wstring FormatSigned(int32_t value, unsigned char base) {
  base = EffectiveBase(base);
  // Other bases show the two's-complement bits: -1 in base 16 is "FFFFFFFF".
  if (base != 10) return FormatUnsigned(uint32_t(value), base);
  return std::to_wstring(value);
}

std::wstring FormatDouble(double value, int precision) {
  if (precision <= 0) precision = 6;
  // Fixed notation of the largest double needs 309 digits before the point.
  std::vector<char> buffer(size_t(precision) + 400);
  const auto r =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
  if (r.ec != std::errc()) return std::wstring();
  return std::wstring(buffer.data(), r.ptr);
}

std::wstring HexFromBytes(const void* data, size_t size) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(data);
  // Each byte becomes two uppercase digits, high half first: {0x0A, 0xFF} gives "0AFF". A size of
  // 0 gives an empty string.
  std::wstring out(size * 2, L'0');
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

}  // namespace APP_CFG::detail
