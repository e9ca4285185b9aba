// libFuzzer target: INI file bytes in; every section and key read, then an
// edit made and checked to read back as written after a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ini_document.h"

using APP_CFG::detail::IniDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniDocument doc = IniDocument::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::wstring& section : doc.SectionNames()) {
    for (const std::wstring& line : doc.SectionLines(section)) {
      const std::wstring key = line.substr(0, line.find(L'='));
      doc.GetValue(section, key);
    }
  }
  // A parse of the unedited text gives back the same bytes.
  const std::string once = doc.Serialize();
  if (IniDocument::Parse(once).Serialize() != once) std::abort();

  const std::wstring section = L"Fuzz", key = L"Key", value = L"va lue";
  if (!doc.SetValue(section, key, value)) std::abort();
  const IniDocument again = IniDocument::Parse(doc.Serialize());
  const auto read = again.GetValue(section, key);
  if (!read || *read != value) std::abort();
  doc.DeleteKey(section, key);
  doc.DeleteSection(section);
  doc.ReplaceSection(L"Other", {L"a=1", L"b=2"});
  if (IniDocument::Parse(doc.Serialize()).GetValue(L"other", L"B").value_or(L"") != L"2") std::abort();
  return 0;
}
