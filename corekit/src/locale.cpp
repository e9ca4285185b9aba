// CLocale over the built-in locale table; the user's default from the
// POSIX locale variables.
#include "corekit/locale.h"

#include <cstdlib>
#include <cwctype>
#include <string>

#include "locale_table.h"
#include "platform/utf.h"

namespace APP_CFG {

namespace {

// Fallback for C and POSIX names and for names the table cannot match.
constexpr unsigned long kEnglishUnitedStates = 0x0409;

// Widens byte by byte, which suits the table's ASCII strings.
std::wstring Wide(const char* ascii) { return std::wstring(ascii, ascii + std::char_traits<char>::length(ascii)); }

// Case-insensitive comparison that needs equal lengths first, so a prefix never matches.
bool SameText(std::wstring_view a, const char* b) {
  const std::wstring wb = Wide(b);
  if (a.size() != wb.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(wb[i]))) return false;
  return true;
}

// The RFC 1766 tag of a POSIX locale name ("de_DE.UTF-8@euro" gives "de-DE").
std::wstring TagFromPosix(const std::string& name) {
  // Cuts at the first '.' or '@'; with neither present, npos keeps the whole name.
  std::string base = name.substr(0, name.find_first_of(".@"));
  for (char& c : base)
    if (c == '_') c = '-';
  return platform::ToWide(base);
}

}  // namespace

CLocale::CLocale() { SetLCID(UserDefaultLcid()); }
CLocale::CLocale(unsigned long lcid) { SetLCID(lcid); }
CLocale::CLocale(const wchar_t* rfc1766) { SetRFC1766(rfc1766); }
CLocale::~CLocale() = default;

void CLocale::SetLCID(unsigned long lcid) {
  lcid_ = lcid;
  // Clearing first means an lcid absent from the table leaves every name empty, so crt_ comes out
  // as "_." and tag_ as "-".
  language_name_.clear(), language_.clear(), country_name_.clear(), country_.clear(), code_page_.clear();
  for (const auto& info : detail::Locales()) {
    if (info.lcid != lcid) continue;
    language_name_ = Wide(info.language_name), language_ = Wide(info.language);
    country_name_ = Wide(info.country_name), country_ = Wide(info.country);
    code_page_ = std::to_wstring(info.code_page);
    break;
  }
  crt_ = language_name_ + L"_" + country_name_ + L"." + code_page_;
  tag_ = language_ + L"-" + country_;
}

void CLocale::SetRFC1766(const wchar_t* tag) {
  const unsigned long lcid = LcidFromRfc1766(tag);
  // An unknown tag falls back to the user's default rather than keeping lcid 0.
  SetLCID(lcid ? lcid : UserDefaultLcid());
}

// Returns 0 for a null tag, an empty language part or no match in the table.
unsigned long CLocale::LcidFromRfc1766(const wchar_t* tag) {
  if (!tag) return 0;
  const std::wstring_view text(tag);
  // With no hyphen, npos makes the language the whole text and the language's first table entry
  // matches.
  const size_t hyphen = text.find(L'-');
  const std::wstring_view language = text.substr(0, hyphen);
  if (language.empty()) return 0;
  for (const auto& info : detail::Locales()) {
    if (!SameText(language, info.language)) continue;
    // The table lists a language's main locale first, so a tag without a
    // country finds it.
    if (hyphen == std::wstring_view::npos || SameText(text.substr(hyphen + 1), info.country)) return info.lcid;
  }
  return 0;
}

unsigned long CLocale::UserDefaultLcid() {
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; the first non-empty variable decides, and
  // later ones are never consulted even when it matches nothing.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string name = value;
    // "C", "POSIX" and "C.*" names such as "C.UTF-8" name no language.
    if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return kEnglishUnitedStates;
    const std::wstring tag = TagFromPosix(name);
    if (unsigned long lcid = LcidFromRfc1766(tag.c_str())) return lcid;
    // A country the table lacks: the language's main locale.
    const std::wstring language = tag.substr(0, tag.find(L'-'));
    // For example, "de_ZZ.UTF-8" gives "de-ZZ"; if that finds nothing, "de" is tried alone.
    if (unsigned long lcid = LcidFromRfc1766(language.c_str())) return lcid;
    return kEnglishUnitedStates;
  }
  return kEnglishUnitedStates;
}

}  // namespace APP_CFG
