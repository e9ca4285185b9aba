// DOS date and time (local time, two-second steps, 1980 to 2107) to and from
// Unix time.
#pragma once

#include <cstdint>

namespace APP_CFG::Zip::detail {

struct DosTime {
  uint16_t time = 0, date = 0;
};

// Times outside the DOS range are clamped to its ends.
DosTime DosFromUnix(int64_t seconds);
int64_t UnixFromDos(DosTime dos);

}  // namespace APP_CFG::Zip::detail
