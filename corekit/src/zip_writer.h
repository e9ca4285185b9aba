// ZipWriter: an archive being written. Each addition writes a local header,
// the (encrypted) stored or deflated data and, when the header cannot be
// rewritten in place, a data descriptor; the central directory and end
// record follow when the archive is ended. States: open -> (failed: every
// addition refused with kFailed) -> ended (additions refused with kEnded).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corekit/zip.h"
#include "zip_sink.h"

namespace APP_CFG::Zip::detail {

// Hands out the next bytes of an entry's source: points data at them and
// sets size, 0 at the end.
using ChunkSource = std::function<Result(const unsigned char*& data, size_t& size)>;

// What an entry records about its source.
struct EntryMeta {
  uint32_t external = 0;                    // DOS attribute bits low, Unix mode in the high 16 bits
  int64_t mtime = 0, atime = 0, ctime = 0;  // Unix seconds
};

class ZipWriter {
 public:
  ZipWriter(std::unique_ptr<ArchiveSink> sink, MemorySink* memory, const char* password);

  Result AddFile(const wchar_t* name, const wchar_t* source_path);
  Result AddMemory(const wchar_t* name, const void* data, unsigned int length);
  Result AddDescriptor(const wchar_t* name, int fd, std::optional<uint32_t> length);
  Result AddFolder(const wchar_t* name);
  Result GetMemory(void** buffer, unsigned int* length);
  // Ends the archive and releases the output.
  Result Close();

 private:
  struct Written {
    std::string name;
    uint16_t flags = 0, method = 0, time = 0, date = 0;
    uint32_t crc = 0, compressed = 0, uncompressed = 0, external = 0, offset = 0;
    int64_t mtime = 0;
  };

  Result Add(const wchar_t* name, bool folder, const EntryMeta& meta, const ChunkSource& source);
  Result WriteData(const Written& entry, const ChunkSource& source, uint32_t& crc, uint64_t& compressed,
                   uint64_t& uncompressed);
  Result End();

  std::unique_ptr<ArchiveSink> sink_;
  MemorySink* memory_;  // the same sink when the archive is in memory
  std::optional<std::string> password_;
  std::vector<Written> written_;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace APP_CFG::Zip::detail
