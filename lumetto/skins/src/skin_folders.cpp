/*
 * Folder helpers the skin library shares: a string prefix test for containment, a recursive search
 * for descriptors in path order, a split of a path into parent and name through corekit's Path,
 * and a bottom-up removal of empty folders. Every result is derived from the strings and the file
 * system at the time of the call; nothing is kept between calls.
 */
#include "skin_folders.h"

#include <algorithm>
#include <filesystem>

#include "corekit/file_info_array.h"
#include "corekit/path.h"

namespace lumetto::folders {

namespace fs = std::filesystem;

bool IsInside(const std::wstring& path, const std::wstring& folder) {
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
  // The separator test keeps "/s/skin1" from counting as inside "/s/skin"; a folder that ends in
  // "/" needs no separator after it.
  return folder.back() == L'/' || path[folder.size()] == L'/';
}

std::vector<std::wstring> DescriptorsUnder(const std::wstring& folder) {
  APP_CFG::CFileInfoArray found;
  found.AddDir(folder.c_str(), L"*.lmp", 1, APP_CFG::CFileInfoArray::kOrderByPathAscending, 0, nullptr, nullptr);
  std::vector<std::wstring> paths;
  for (const auto& info : found)
    if (!info.IsDirectory()) paths.emplace_back(info.GetFilePath());
  return paths;
}

std::wstring ParentOf(const std::wstring& path) {
  wchar_t out[APP_CFG::kMaxPath] = {};
  APP_CFG::Path::GetRootFolder(out, path.c_str());
  return out;
}

std::wstring NameOf(const std::wstring& path) {
  wchar_t out[APP_CFG::kMaxPath] = {};
  APP_CFG::Path::GetFileName(out, path.c_str());
  return out;
}

int RemoveEmptyFolders(const std::wstring& folder) {
  std::error_code error;
  std::vector<fs::path> below;
  // Stops at the first error, so folders past an unreadable entry are not collected.
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->is_directory(error) && !it->is_symlink(error)) below.push_back(it->path());
  // Deepest first, so a folder's empty sub-folders go before it is tried.
  std::sort(below.rbegin(), below.rend());
  for (const auto& path : below) fs::remove(path, error);  // only empty folders go
  // Returns 1 only when the top folder itself went, which needs every sub-folder gone first.
  return fs::remove(fs::path(folder), error) ? 1 : 0;
}

}  // namespace lumetto::folders
