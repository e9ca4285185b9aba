/*
 * Sends at most one report for each kind per LimitReports object, prefixed with the movie's name
 * and filed under "Movie".
 */
#include "engine/limit_reports.h"

#include "platform/report.h"

namespace SWF::engine {

void LimitReports::Once(Kind kind, const std::string& what) {
  if (sent_[kind]) return;
  sent_[kind] = true;
  platform::Report(movie_ + ": " + what, "Movie");
}

}  // namespace SWF::engine
