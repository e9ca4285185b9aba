// Entry name conversions for the zip reader and writer.
#include "zip_names.h"

#include <cwctype>
#include <vector>

#include "path_text.h"
#include "platform/utf.h"

namespace APP_CFG::Zip::detail {

std::string StoredName(std::wstring_view name, bool folder) {
  std::string stored = platform::ToUtf8(APP_CFG::detail::WithForwardSlashes(name));
  if (folder && (stored.empty() || stored.back() != '/')) stored += '/';
  if (name.empty() || stored.size() > 260) return {};
  return stored;
}

bool IsCompressedExtension(std::string_view stored_name) {
  const size_t dot = stored_name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext(stored_name.substr(dot));
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* known : {".z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz", ".tgz"})
    if (ext == known) return true;
  return false;
}

std::wstring SafeEntryName(std::string_view stored_name) {
  std::wstring name = APP_CFG::detail::WithForwardSlashes(platform::ToWide(stored_name));
  for (;;) {
    const std::wstring before = name;
    if (name.size() >= 2 && name[1] == L':') name.erase(0, 2);
    while (!name.empty() && name.front() == L'/') name.erase(0, 1);
    // Keep only what follows the last ".." component: a name that starts
    // with "../" or ends in "/.." climbs as surely as one with "/../" inside.
    size_t start = 0, keep = 0;
    while (start <= name.size()) {
      size_t slash = name.find(L'/', start);
      if (slash == std::wstring::npos) slash = name.size();
      if (name.compare(start, slash - start, L"..") == 0 && slash - start == 2) keep = std::min(slash + 1, name.size());
      start = slash + 1;
    }
    name.erase(0, keep);
    if (name == before) return name;
  }
}

}  // namespace APP_CFG::Zip::detail
