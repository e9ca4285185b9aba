// The built-in table of Windows locales.
#pragma once

#include <cstdint>
#include <span>

namespace APP_CFG::detail {

struct LocaleInfo {
  uint32_t lcid;
  const char* language;       // ISO 639 two-letter code
  const char* country;        // ISO 3166 two-letter code
  const char* language_name;  // English
  const char* country_name;   // English
  uint16_t code_page;         // default ANSI code page; 0 for locales with none
};

// The locales, each language's main locale first among those of its language.
std::span<const LocaleInfo> Locales();

}  // namespace APP_CFG::detail
