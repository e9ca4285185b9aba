// ZipReader: an open archive. Opening reads the end record and the whole
// central directory once, checking every record against the archive's
// bounds; entries are then described and extracted from that list. One
// extraction to memory may be in progress at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corekit/zip.h"
#include "zip_entry_stream.h"
#include "zip_source.h"

namespace APP_CFG::Zip::detail {

class ZipReader {
 public:
  // Null when the bytes are not an archive this reader can use.
  static std::unique_ptr<ZipReader> Open(std::unique_ptr<ArchiveSource> source, const char* password);

  Result GetItem(int index, ZIPENTRY* entry);
  Result Find(const wchar_t* name, bool ignore_case, int* index, ZIPENTRY* entry);
  Result UnzipToFile(int index, const wchar_t* path);
  Result UnzipToDescriptor(int index, int fd);
  Result UnzipToMemory(int index, void* buffer, unsigned int length);
  Result SetBaseFolder(const wchar_t* folder);

 private:
  ZipReader() = default;
  // Starts a stream over entry index, dropping a partial memory extraction.
  Result StartStream(int index, EntryStream& stream);
  // Streams the entry into write(), which returns false on failure.
  template <typename Write>
  Result Pump(int index, Write write);

  std::unique_ptr<ArchiveSource> source_;
  std::optional<std::string> password_;
  std::vector<CentralEntry> entries_;
  std::wstring base_folder_;
  // The extraction to memory in progress, if any.
  std::unique_ptr<EntryStream> partial_;
  int partial_index_ = -1;
};

}  // namespace APP_CFG::Zip::detail
