// libFuzzer target: INI file bytes in; every section and key read, then an
// edit made and checked to read back as written after a round trip, with
// every other value unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ini_document.h"

using APP_CFG::detail::IniDocument;

namespace {

using Values = std::vector<std::tuple<std::wstring, std::wstring, std::optional<std::wstring>>>;

Values ReadAll(const IniDocument& doc) {
  Values values;
  for (const std::wstring& section : doc.SectionNames()) {
    for (const std::wstring& line : doc.SectionLines(section)) {
      const std::wstring key = line.substr(0, line.find(L'='));
      values.emplace_back(section, key, doc.GetValue(section, key));
    }
  }
  return values;
}

IniDocument Reparse(const IniDocument& doc) {
  const auto bytes = doc.Serialize();
  if (!bytes) std::abort();
  return IniDocument::Parse(*bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  IniDocument doc = IniDocument::Parse(input);
  const Values before = ReadAll(doc);
  // The unedited text gives back the bytes it was parsed from (UTF-16 drops
  // a stray last byte, so there only a second round trip must be exact).
  const auto once = doc.Serialize();
  const bool utf16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  if (!once || (utf16 ? IniDocument::Parse(*once).Serialize() != once : *once != input)) std::abort();

  const std::wstring section = L"Fuzz", key = L"Key", value = L"va lue";
  if (!doc.SetValue(section, key, value)) std::abort();
  const IniDocument again = Reparse(doc);
  const auto read = again.GetValue(section, key);
  if (!read || *read != value) std::abort();
  for (const auto& [s, k, v] : before)
    if (!(APP_CFG::detail::SameName(s, section) && APP_CFG::detail::SameName(k, key)) && again.GetValue(s, k) != v)
      std::abort();
  // Setting the value it already has changes nothing.
  IniDocument same = again;
  if (!same.SetValue(section, key, value) || same.Serialize() != again.Serialize()) std::abort();

  doc.DeleteKey(section, key);
  doc.DeleteSection(section);
  doc.ReplaceSection(L"Other", {L"a=1", L"b=2"});
  // A write that cannot be stored in the file's encoding is refused as a
  // whole; anything written must read back.
  if (const auto bytes = doc.Serialize())
    if (IniDocument::Parse(*bytes).GetValue(L"other", L"B").value_or(L"") != L"2") std::abort();
  return 0;
}
