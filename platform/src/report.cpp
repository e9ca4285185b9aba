/*
 * Routes reports to a replaceable sink, or to stderr when none is set. One mutex covers both the
 * calls and the swaps.
 */
#include "platform/report.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

std::mutex& SinkLock() {
  static std::mutex lock;
  return lock;
}

ReportSink& Sink() {
  static ReportSink sink;
  return sink;
}

}  // namespace

void Report(const std::string& text, const std::string& caption) {
  std::lock_guard lock(SinkLock());
  if (Sink()) {
    Sink()(text, caption);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

ReportSink SetReportSink(ReportSink sink) {
  std::lock_guard lock(SinkLock());
  // Returns the previous sink so the caller can restore it; setting an empty sink brings back
  // stderr output.
  return std::exchange(Sink(), std::move(sink));
}

}  // namespace platform
