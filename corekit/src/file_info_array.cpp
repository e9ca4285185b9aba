// CFileInfoArray: ordered insertion and the folder walk.
#include "corekit/file_info_array.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cwctype>
#include <memory>
#include <string>

#include "corekit/path.h"
#include "path_text.h"
#include "platform/utf.h"

namespace APP_CFG {

// Matches without regard to case using towlower. "?" takes any one character and "*" takes any
// run. On a mismatch after a "*", the star absorbs one more name character and matching resumes
// from there. For example, "a*c" against "abcc" first fails on "b", retries from "c", runs past
// the pattern end, then retries once more and matches the last "c".
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
  // "*.*" is a shortcut for everything, so it also matches names that have no dot.
  if (pattern == L"*.*" || pattern == L"*") return true;
  // Iterative wildcard match with one backtrack point for the last "*".
  size_t n = 0, p = 0, star = std::wstring::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == L'?' || std::towlower(pattern[p]) == std::towlower(name[n]))) {
      ++p, ++n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  // Leftover pattern characters mean no match, except trailing stars, which were skipped above.
  return p == pattern.size();
}

// Returns the index where the entry landed.
size_t CFileInfoArray::AddFile(const wchar_t* path, long order) { return AddFileInfo(CFileInfo(path), order); }

// Finds by a linear scan the first element the new entry should precede and inserts it there.
// Ascending length puts the new entry before existing equal lengths: inserting 5 into [3,5,9]
// gives index 1. Unknown orders append. The returned index can shift with later inserts.
size_t CFileInfoArray::AddFileInfo(const CFileInfo& info, long order) {
  auto position = items_.end();
  const std::wstring_view path = info.GetFilePath();
  switch (order) {
    case kOrderByLengthAscending:
      position = std::find_if(items_.begin(), items_.end(),
                              [&](const CFileInfo& e) { return e.GetLength64() >= info.GetLength64(); });
      break;
    case kOrderByPathAscending:
      position = std::find_if(items_.begin(), items_.end(),
                              [&](const CFileInfo& e) { return std::wstring_view(e.GetFilePath()) >= path; });
      break;
    case kOrderByPathDescending:
      position = std::find_if(items_.begin(), items_.end(),
                              [&](const CFileInfo& e) { return std::wstring_view(e.GetFilePath()) <= path; });
      break;
    default: break;
  }
  // The index is taken before insert, because insertion invalidates position.
  const size_t index = size_t(position - items_.begin());
  items_.insert(position, info);
  return index;
}

namespace {

// Lets the unique_ptr close the directory on every return path of ListFolder.
struct DirCloser {
  void operator()(DIR* d) const { closedir(d); }
};

// The names in folder, sorted so that "the order found" is the same on
// every file system.
std::vector<std::wstring> ListFolder(const std::wstring& folder) {
  // A folder that cannot be opened yields an empty list. Sorting is by code unit, so "B" comes
  // before "a".
  std::vector<std::wstring> names;
  std::unique_ptr<DIR, DirCloser> dir(opendir(detail::NativePath(folder).c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view n = entry->d_name;
    if (n != "." && n != "..") names.push_back(platform::ToWide(n));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool Cancelled(const std::atomic<int>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

}  // namespace

// Works in two passes over the sorted listing. The first handles folders, adding them when
// add_folders is set (whatever the pattern) and recursing into them. The second adds the files
// whose names match the pattern. The count includes everything added below, and cancellation is
// checked after each entry.
size_t CFileInfoArray::AddDir(const wchar_t* folder, const wchar_t* pattern, int recurse, long order, int add_folders,
                              const std::atomic<int>* cancel, std::atomic<unsigned long>* progress) {
  if (!folder || !pattern) return 0;
  // Trailing slashes go, but "/" itself stays so that the root is still listed.
  std::wstring base = detail::WithForwardSlashes(folder);
  while (base.size() > 1 && base.back() == L'/') base.pop_back();
  const std::wstring wanted = pattern;
  const std::vector<std::wstring> names = ListFolder(base);
  // Joins without doubling the slash at the root: "/" plus "etc" gives "/etc".
  auto child = [&](const std::wstring& name) { return base == L"/" ? L"/" + name : base + L"/" + name; };
  size_t count = 0;

  for (const std::wstring& name : names) {
    FindData data;
    const std::wstring path = child(name);
    // FindFile follows links, so a link to a folder counts as a folder here and can be added as
    // one.
    if (path.size() < kMaxPath && FindFile(path, data) && (data.attributes & kAttrDirectory)) {
      if (add_folders) {
        CFileInfo info;
        if (info.Create(data, base.c_str(), 0)) {
          AddFileInfo(info, order);
          ++count;
          if (progress) progress->fetch_add(1, std::memory_order_relaxed);
        }
      }
      struct stat st;
      // lstat does not follow links, so links to folders are added but never descended. A link
      // pointing back up the tree therefore cannot make the walk endless.
      const bool real_folder = lstat(detail::NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      if (recurse && real_folder) count += AddDir(path.c_str(), pattern, recurse, order, add_folders, cancel, progress);
    }
    // A cancel returns straight away, skipping the file pass, with the count so far.
    if (Cancelled(cancel)) return count;
  }

  for (const std::wstring& name : names) {
    // The pattern is matched against the bare name, not the joined path.
    if (!MatchesPattern(name, wanted)) continue;
    FindData data;
    const std::wstring path = child(name);
    if (path.size() < kMaxPath && FindFile(path, data) && !(data.attributes & kAttrDirectory)) {
      CFileInfo info;
      if (info.Create(data, base.c_str(), 0)) {
        AddFileInfo(info, order);
        ++count;
        if (progress) progress->fetch_add(1, std::memory_order_relaxed);
      }
    }
    if (Cancelled(cancel)) break;
  }
  return count;
}

}  // namespace APP_CFG
