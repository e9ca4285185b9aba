// APP_CFG::Path over lexical helpers and a few POSIX calls.
#include "corekit/path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <string>
#include <vector>

#include "path_text.h"

namespace APP_CFG::Path {

namespace {

// Only space and tab are trimmed; other whitespace stays part of the path.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Trims blanks, turns backslashes into slashes and drops one trailing slash. It then anchors a
// relative path at base, or at the current folder when base is null, and cleans the result
// lexically. Blank input stays empty.
std::wstring NormalizeText(std::wstring_view path, const wchar_t* base) {
  size_t begin = 0, end = path.size();
  while (begin < end && IsBlank(path[begin])) ++begin;
  while (end > begin && IsBlank(path[end - 1])) --end;
  std::wstring text = detail::WithForwardSlashes(path.substr(begin, end - begin));
  // The size test keeps a lone "/" intact.
  if (text.size() > 1 && text.back() == L'/') text.pop_back();
  if (text.empty()) return text;
  if (text.find(L'/') == std::wstring::npos) text = L"./" + text;
  if (text.front() != L'/') {
    std::wstring folder = base ? detail::WithForwardSlashes(base) : detail::CurrentFolder();
    // A relative base is itself anchored at the current folder; base "out" with current folder
    // "/home/u" gives "/home/u/out/".
    if (folder.empty() || folder.front() != L'/') folder = detail::CurrentFolder() + L"/" + folder;
    text = folder + L"/" + text;
  }
  return detail::CleanPath(text);
}

}  // namespace

// NormalizeText builds its own string before the copy writes, so path can serve as both input and
// output; it must hold kMaxPath characters.
int Normalize(wchar_t* path, const wchar_t* base) {
  if (!path) return 0;
  return detail::CopyToPathBuffer(path, NormalizeText(path, base)) ? 1 : 0;
}

int Normalize(wchar_t* out, const wchar_t* path, const wchar_t* base) {
  if (!out) return 0;
  // A null path still leaves out empty, so callers always get a terminated string.
  if (!path) {
    out[0] = 0;
    return 0;
  }
  return detail::CopyToPathBuffer(out, NormalizeText(path, base)) ? 1 : 0;
}

// Both paths are cleaned but not anchored, so both must be absolute or both relative.
int Relativize(wchar_t* out, const wchar_t* from, const wchar_t* to) {
  if (!out) return 0;
  out[0] = 0;
  if (!from || !to || !*from || !*to) return 0;
  const std::wstring a = detail::CleanPath(detail::WithForwardSlashes(from));
  const std::wstring b = detail::CleanPath(detail::WithForwardSlashes(to));
  if ((a.front() == L'/') != (b.front() == L'/')) return 0;

  auto split = [](const std::wstring& p) {
    std::vector<std::wstring> parts;
    size_t i = 0;
    while (i < p.size()) {
      size_t j = p.find(L'/', i);
      if (j == std::wstring::npos) j = p.size();
      // Empty and "." parts are skipped, so the lone "." that CleanPath returns for an empty path
      // splits to nothing.
      if (j > i && p.compare(i, j - i, L".") != 0) parts.push_back(p.substr(i, j - i));
      i = j + 1;
    }
    return parts;
  };
  const auto pa = split(a), pb = split(b);
  size_t common = 0;
  while (common < pa.size() && common < pb.size() && pa[common] == pb[common]) ++common;
  // A relative "from" that climbs above its start cannot be walked back.
  for (size_t k = common; k < pa.size(); ++k)
    if (pa[k] == L"..") return 0;

  std::wstring result;
  // Each from-part past the shared prefix becomes one ".."; from "/a/b/c" to "/a/d" shares "a" and
  // gives "../.." then "../../d".
  for (size_t k = common; k < pa.size(); ++k) result += result.empty() ? L".." : L"/..";
  // Equal paths give ".".
  if (result.empty()) result = L".";
  for (size_t k = common; k < pb.size(); ++k) result += L"/" + pb[k];
  return detail::CopyToPathBuffer(out, result) ? 1 : 0;
}

int IsValid(const wchar_t* path) {
  if (!path || !*path) return 0;
  struct stat st;
  return stat(detail::NativePath(detail::WithForwardSlashes(path)).c_str(), &st) == 0 ? 1 : 0;
}

int GetRootFolder(wchar_t* out, const wchar_t* path) {
  if (!out) return 0;
  out[0] = 0;
  if (!path) return 0;
  const std::wstring p = detail::WithForwardSlashes(path);
  const size_t slash = p.rfind(L'/');
  std::wstring root;
  if (slash == std::wstring::npos) root.clear();
  else if (slash == 0) root = L"/";
  else root = p.substr(0, slash);
  if (!detail::CopyToPathBuffer(out, root)) return 0;
  // Returns 1 when a folder part was cut off: "/a/b" gives "/a" and 1, "name" gives "" and 1, and
  // "/" gives "/" and 0.
  return root.size() < p.size() ? 1 : 0;
}

int GetFileName(wchar_t* out, const wchar_t* path) {
  if (!out) return 0;
  out[0] = 0;
  if (!path) return 0;
  const std::wstring p = detail::WithForwardSlashes(path);
  const size_t slash = p.rfind(L'/');
  // A path ending in a slash yields an empty name but still returns 1.
  return detail::CopyToPathBuffer(out, slash == std::wstring::npos ? p : p.substr(slash + 1)) ? 1 : 0;
}

int RemoveFile(const wchar_t* path) {
  if (!path || !*path) return 0;
  const std::string native = detail::NativePath(detail::WithForwardSlashes(path));
  struct stat st;
  // lstat keeps a link from being followed, and folders are refused.
  if (lstat(native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  // A symbolic link carries no permissions of its own: only the link goes.
  if (!S_ISLNK(st.st_mode) && chmod(native.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) return 0;
  return unlink(native.c_str()) == 0 ? 1 : 0;
}

}  // namespace APP_CFG::Path
