// Conversions between FileTime and Unix time.
#include "corekit/file_time.h"

#include <chrono>
#include <limits>

namespace APP_CFG {

namespace {
// FileTime counts 100-nanosecond ticks, so one second is 10^7 ticks.
constexpr int64_t kTicksPerSecond = 10'000'000;
}

// Seconds before 1601 clamp to 0, and too large values saturate at the maximum. Unix second 0
// becomes kUnixEpochInFileTimeSeconds times 10^7 ticks.
FileTime FileTimeFromUnix(int64_t seconds, int64_t nanoseconds) {
  // Before 1601 there is nothing to represent; far future saturates.
  if (seconds < -kUnixEpochInFileTimeSeconds) return FileTime{0};
  const uint64_t since_1601 = uint64_t(seconds + kUnixEpochInFileTimeSeconds);
  // The "- 1" leaves room to add up to 999999999 ns (fewer than 10^7 ticks) without overflow.
  if (since_1601 > std::numeric_limits<uint64_t>::max() / kTicksPerSecond - 1)
    return FileTime{std::numeric_limits<uint64_t>::max()};
  return FileTime{since_1601 * kTicksPerSecond + uint64_t(nanoseconds / 100)};
}

// The sub-second ticks are dropped by integer division.
int64_t UnixFromFileTime(FileTime time) { return int64_t(time.value / kTicksPerSecond) - kUnixEpochInFileTimeSeconds; }

FileTime FileTimeNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  return FileTimeFromUnix(ns / 1'000'000'000, ns % 1'000'000'000);
}

}  // namespace APP_CFG
