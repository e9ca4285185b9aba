// CFileInfoArray: a list of file descriptors collected from single files or
// from a folder tree matching a pattern, optionally kept in an order. The
// list owns copies of its descriptors. AddDir may run on a worker thread; the
// caller watches the shared progress counter and stops it with the shared
// cancel flag. The list itself takes no lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "corekit/file_info.h"

namespace APP_CFG {

class CFileInfoArray {
 public:
  // Orders for AddFile and AddDir; any other value appends in the order found.
  static constexpr long kOrderByLengthAscending = 3;
  static constexpr long kOrderByPathAscending = 5;
  static constexpr long kOrderByPathDescending = 6;

  CFileInfoArray() = default;
  virtual ~CFileInfoArray() = default;

  // Describes path and adds it; a missing file adds an empty descriptor.
  // Returns the index it was inserted at.
  size_t AddFile(const wchar_t* path, long order);

  // Adds the files of folder whose names match pattern ("*" and "?",
  // compared without regard to case), the files of sub-folders first when
  // recurse is set (symbolic links to folders are not followed), and the
  // folders themselves when add_folders is set. Returns the number added.
  size_t AddDir(const wchar_t* folder, const wchar_t* pattern, int recurse, long order, int add_folders,
                const std::atomic<int>* cancel, std::atomic<unsigned long>* progress);

  size_t GetSize() const { return items_.size(); }
  size_t GetCount() const { return items_.size(); }
  int IsEmpty() const { return items_.empty() ? 1 : 0; }
  const CFileInfo& GetAt(size_t i) const { return items_.at(i); }
  CFileInfo& GetAt(size_t i) { return items_.at(i); }
  const CFileInfo& operator[](size_t i) const { return items_.at(i); }
  CFileInfo& operator[](size_t i) { return items_.at(i); }
  size_t Add(const CFileInfo& info) { return AddFileInfo(info, 0); }
  void RemoveAt(size_t i) { items_.erase(items_.begin() + std::ptrdiff_t(i)); }
  void RemoveAll() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // Inserts a copy of info at the position the order asks for.
  virtual size_t AddFileInfo(const CFileInfo& info, long order);

  std::vector<CFileInfo> items_;
};

// True when name matches a pattern of "*" and "?" wildcards, without regard
// to case; "*.*" matches every name.
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);

}  // namespace APP_CFG
