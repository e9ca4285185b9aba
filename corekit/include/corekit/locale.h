// CLocale: one Windows locale by its identifier (LCID) and the names derived
// from it, taken from a built-in table of common locales. An identifier the
// table does not hold gives empty names (the CRT string is then "_.", the
// tag "-").
#pragma once

#include <string>

namespace APP_CFG {

class CLocale {
 public:
  // The user's default locale, from LC_ALL, LC_MESSAGES or LANG (the first
  // that is set); "C", "POSIX" or an unknown locale give en-US.
  CLocale();
  explicit CLocale(unsigned long lcid);
  // The identifier of an RFC 1766 tag ("de-DE"; a language alone gives its
  // main country); an unknown tag gives the user's default locale.
  explicit CLocale(const wchar_t* rfc1766);
  virtual ~CLocale();
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

  void SetLCID(unsigned long lcid);
  void SetRFC1766(const wchar_t* tag);

  unsigned long GetLCID() const { return lcid_; }
  const wchar_t* GetStringForCRT() const { return crt_.c_str(); }
  const wchar_t* GetRFC1766() const { return tag_.c_str(); }
  const wchar_t* GetISO639LangName() const { return language_name_.c_str(); }
  const wchar_t* GetISO639LangAbbreviation() const { return language_.c_str(); }
  const wchar_t* GetISO3166CountryName() const { return country_name_.c_str(); }
  const wchar_t* GetISO3166CountryAbbreviation() const { return country_.c_str(); }
  const wchar_t* GetCodePage() const { return code_page_.c_str(); }

  // The identifier for a tag, or 0 when the table has none.
  static unsigned long LcidFromRfc1766(const wchar_t* tag);
  // The user's default identifier (see the default constructor).
  static unsigned long UserDefaultLcid();

 private:
  unsigned long lcid_ = 0;
  std::wstring crt_, tag_, language_name_, language_, country_name_, country_, code_page_;
};

}  // namespace APP_CFG
