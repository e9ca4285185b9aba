// FileTime: a point in time as a count of 100-nanosecond intervals since
// 1601-01-01 00:00 UTC, the unit that file descriptors and zip entries carry.
// A plain value; conversions to and from Unix time saturate instead of
// overflowing.
#pragma once

#include <cstdint>
#include <ctime>

namespace APP_CFG {

struct FileTime {
  uint64_t value = 0;

  friend bool operator==(FileTime, FileTime) = default;
};

// Seconds between 1601-01-01 and 1970-01-01.
inline constexpr int64_t kUnixEpochInFileTimeSeconds = 11644473600LL;

FileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds = 0);
// Whole seconds since 1970 (times before it give negative values).
int64_t UnixFromFileTime(FileTime time);
FileTime FileTimeNow();

}  // namespace APP_CFG
