// CFileInfo: a description of one file or folder (path parts, attributes,
// length, times) taken from the file system when it is created, plus two
// resumable computations over the file's bytes: a 32-bit word checksum and
// the standard CRC-32. A descriptor with no path is empty. Paths are wide
// strings with "/" as separator and at most kMaxPath - 1 characters; longer
// ones are refused and leave the descriptor as it was.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "corekit/file_time.h"

namespace APP_CFG {

// Attribute bits, as the file system reports them through CFileInfo.
inline constexpr uint32_t kAttrReadOnly = 0x1;  // the owner cannot write
inline constexpr uint32_t kAttrHidden = 0x2;    // the name starts with a dot
inline constexpr uint32_t kAttrSystem = 0x4;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrTemporary = 0x100;
inline constexpr uint32_t kAttrCompressed = 0x800;
inline constexpr uint32_t kAttrUnknown = 0xFFFFFFFF;

// What a directory listing reports for one entry.
struct FindData {
  std::wstring name;  // the entry's name, no folder
  uint32_t attributes = 0;
  uint64_t length = 0;
  FileTime creation_time, last_access_time, last_write_time;
};

// Looks `path` up; false when it does not exist. Creation time is the
// file's birth time where the file system records one, else its last
// status change.
bool FindFile(const std::wstring& path, FindData& out);

class CFileInfo {
 public:
  // Empty: attributes unknown (all bits set), times now.
  CFileInfo();
  // Empty, then Create(path, 0).
  explicit CFileInfo(const wchar_t* path);

  // Describes the file at path; a missing file or a path that is too long
  // leaves the descriptor as it was. Returns 1 when it described the file.
  int Create(const wchar_t* path, long value);
  // Describes entry `data` of `folder` (an empty folder means the name alone).
  int Create(const FindData& data, const wchar_t* folder, long value);

  const wchar_t* GetFilePath() const { return path_.c_str(); }
  const wchar_t* GetFileRoot() const { return root_.c_str(); }
  const wchar_t* GetFileDrive() const { return drive_.c_str(); }  // always empty on Linux
  const wchar_t* GetFileDir() const { return dir_.c_str(); }
  const wchar_t* GetFileShortName() const { return short_name_.c_str(); }
  const wchar_t* GetFileName() const { return name_.c_str(); }
  const wchar_t* GetFileExt() const { return ext_.c_str(); }
  uint32_t GetAttributes() const { return attributes_; }
  uint32_t GetLength() const { return uint32_t(length_); }
  uint64_t GetLength64() const { return length_; }
  FileTime GetCreationTime() const { return creation_time_; }
  FileTime GetLastAccessTime() const { return last_access_time_; }
  FileTime GetLastWriteTime() const { return last_write_time_; }
  long GetValue() const { return value_; }

  int IsDirectory() const { return Has(kAttrDirectory); }
  int IsArchived() const { return Has(kAttrArchive); }
  int IsReadOnly() const { return Has(kAttrReadOnly); }
  int IsCompressed() const { return Has(kAttrCompressed); }
  int IsSystem() const { return Has(kAttrSystem); }
  int IsHidden() const { return Has(kAttrHidden); }
  int IsTemporary() const { return Has(kAttrTemporary); }
  int IsNormal() const { return attributes_ == 0 ? 1 : 0; }
  int IsEmpty() const { return path_.empty() ? 1 : 0; }

  // Running sum of the file's bytes as 32-bit little-endian words (a final
  // partial word zero-extended) over the first `upto` bytes rounded up to a
  // multiple of 4 (0 or past the end: the whole file). `reset` starts over;
  // otherwise a call continues where the last one stopped. Reading stops
  // early when *cancel becomes nonzero; *progress grows by the bytes read.
  uint32_t GetChecksum(uint64_t upto, int reset, const std::atomic<int>* cancel, std::atomic<unsigned long>* progress);
  // The same loop feeding the standard CRC-32; once the whole file has been
  // read the result is the file's CRC-32, which later calls keep returning.
  uint32_t GetCRC(uint64_t upto, int reset, const std::atomic<int>* cancel, std::atomic<unsigned long>* progress);

 private:
  int Has(uint32_t bit) const { return (attributes_ & bit) ? 1 : 0; }
  template <typename Consume>
  void ReadRange(uint64_t& position, uint64_t upto, const std::atomic<int>* cancel,
                 std::atomic<unsigned long>* progress, Consume consume) const;

  long value_ = 0;
  std::wstring path_, root_, drive_, dir_, short_name_, name_, ext_;
  uint32_t attributes_ = kAttrUnknown;
  uint64_t length_ = 0;
  FileTime creation_time_, last_access_time_, last_write_time_;
  uint32_t checksum_ = 0;
  uint32_t crc_ = 0xFFFFFFFF;
  uint64_t crc_position_ = 0, checksum_position_ = 0;
  bool crc_final_ = false;  // the CRC has been complemented after the last byte
};

}  // namespace APP_CFG
