// Lexical path helpers: no file system access except CurrentFolder.
#include "path_text.h"

#include <unistd.h>

#include <cerrno>
#include <cwchar>
#include <vector>

#include "corekit/path.h"
#include "platform/utf.h"

namespace APP_CFG::detail {

std::wstring WithForwardSlashes(std::wstring_view path) {
  std::wstring out(path);
  for (wchar_t& c : out)
    if (c == L'\\') c = L'/';
  return out;
}

// For example, "/a/./b//../c" gives "/a/c", "../x/../.." gives "../..", and "/.." gives "/".
std::wstring CleanPath(std::wstring_view path) {
  const bool absolute = !path.empty() && path.front() == L'/';
  std::vector<std::wstring_view> parts;
  size_t i = 0;
  // The <= bound visits the part after the last slash, and the empty part of an empty path; j + 1
  // then passes the end and stops the loop.
  while (i <= path.size()) {
    size_t j = path.find(L'/', i);
    if (j == std::wstring_view::npos) j = path.size();
    const std::wstring_view part = path.substr(i, j - i);
    if (part.empty() || part == L".") {
      // nothing: repeated separators and "." add no component
    } else if (part == L"..") {
      // ".." cancels the previous name but never a kept ".."; at an absolute root it is dropped.
      if (!parts.empty() && parts.back() != L"..") parts.pop_back();
      else if (!absolute) parts.push_back(part);
    } else {
      parts.push_back(part);
    }
    i = j + 1;
  }
  std::wstring out = absolute ? L"/" : L"";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) out += L'/';
    out += parts[k];
  }
  // An empty relative result becomes "." so callers never get empty text.
  if (out.empty()) out = L".";
  return out;
}

std::string NativePath(std::wstring_view path) { return platform::ToUtf8(path); }

std::wstring CurrentFolder() {
  std::vector<char> buffer(4096);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    // Doubles from 4096 only while getcwd reports ERANGE; the last size tried is 2 MiB, and any
    // other error gives empty text.
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
  return platform::ToWide(buffer.data());
}

bool CopyToPathBuffer(wchar_t* out, std::wstring_view text) {
  // An embedded NUL would cut the C string short, and the terminator needs one slot of kMaxPath.
  if (text.size() >= kMaxPath || text.find(L'\0') != std::wstring_view::npos) {
    out[0] = 0;
    return false;
  }
  std::wmemcpy(out, text.data(), text.size());
  out[text.size()] = 0;
  return true;
}

}  // namespace APP_CFG::detail
