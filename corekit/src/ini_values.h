// Text forms of the typed INI values: parsing and formatting of integers in
// bases 2, 8, 10 and 16, doubles and hex byte blocks. Independent of the C
// locale, so a configuration reads the same in every language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace APP_CFG::detail {

// 2, 8 and 16 stay; anything else is 10.
unsigned char EffectiveBase(unsigned char base);

// Unsigned 32-bit parse: leading blanks, optional sign (a minus negates modulo
// 2^32), optional "0x" in base 16, digits up to the first non-digit. Out of
// range gives all bits set; no digits give 0.
uint32_t ParseUnsigned(std::wstring_view text, unsigned char base);
// Decimal floating point with an optional sign and exponent; 0 when there
// is no number at the start.
double ParseDouble(std::wstring_view text);

std::wstring FormatUnsigned(uint32_t value, unsigned char base);
std::wstring FormatSigned(int32_t value, unsigned char base);
// Fixed-point text with `precision` decimals, 6 when precision <= 0.
std::wstring FormatDouble(double value, int precision);

std::wstring HexFromBytes(const void* data, size_t size);

}  // namespace APP_CFG::detail
