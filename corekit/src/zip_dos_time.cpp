// DOS date and time conversions through the C library's local time.
#include "zip_dos_time.h"

#include <algorithm>
#include <ctime>

namespace APP_CFG::Zip::detail {

DosTime DosFromUnix(int64_t seconds) {
  const time_t t = time_t(seconds);
  struct tm local;
  // tm_year counts from 1900, so below 80 means before 1980. Those times, and conversion failures,
  // become midnight on 1980-01-01 (day 1, month 1, year field 0).
  if (!localtime_r(&t, &local) || local.tm_year < 80) return DosTime{0, (1 << 5) | 1};  // 1980-01-01
  // After 2107 the time clamps to 23:59:58 on 2107-12-31, because seconds are stored halved, as
  // 29.
  if (local.tm_year > 207) return DosTime{uint16_t((23 << 11) | (59 << 5) | 29), uint16_t((127 << 9) | (12 << 5) | 31)};
  DosTime dos;
  // Odd seconds round down: 10:30:45 stores (10 << 11) | (30 << 5) | 22.
  dos.time = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  dos.date = uint16_t((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  return dos;
}

int64_t UnixFromDos(DosTime dos) {
  struct tm local {};
  local.tm_year = 80 + (dos.date >> 9);
  // A month or day of 0 is raised to 1. mktime normalizes other out-of-range fields, and tm_isdst
  // -1 lets the C library decide daylight saving.
  local.tm_mon = std::max(1, (dos.date >> 5) & 15) - 1;
  local.tm_mday = std::max(1, dos.date & 31);
  local.tm_hour = dos.time >> 11;
  local.tm_min = (dos.time >> 5) & 63;
  local.tm_sec = (dos.time & 31) * 2;
  local.tm_isdst = -1;
  return int64_t(mktime(&local));
}

}  // namespace APP_CFG::Zip::detail
