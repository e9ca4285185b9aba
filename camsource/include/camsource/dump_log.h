// The sample dump's log: one file per process, shared by every dump element,
// with the text record of each dumped sample.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lumetto/results.h"

// One sample as the log describes it; times in 100-nanosecond units.
struct DumpRecord {
  const void* sample = nullptr;
  const void* buffer = nullptr;
  int refCount = 0;
  int64_t streamTime = 0;
  int64_t start = 0, end = 0;
  int64_t mediaStart = 0, mediaEnd = 0;
  bool syncPoint = false, preroll = false, discontinuity = false;
  int64_t actualLength = 0, bufferLength = 0;
  bool typeChanged = false;
};

namespace dump_log {

// Opens the process's log unless one is open already: 0 when a log is open
// afterwards, 123 for an empty name, else 0x80070000 | errno.
HRESULT Open(const std::u16string& name);
bool IsOpen();

// Writes the sample's lines. A full disk is reported once and makes every
// later write fail until the log is opened again; S_OK or the failure.
HRESULT Write(const DumpRecord& record);

// Closes the log and forgets the count, for tests and process end.
void Close();

}  // namespace dump_log
