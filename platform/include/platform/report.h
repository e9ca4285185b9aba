// The report sink: where libraries send the few failures that reach the user
// (on the original platform, owner-less message boxes). By default a report
// is one line on standard error; an application installs a sink of its own
// (a dialog), and tests install one that records. Thread-safe.
#pragma once

#include <functional>
#include <string>

namespace platform {

using ReportSink = std::function<void(const std::string& text, const std::string& caption)>;

// Sends a report to the current sink.
void Report(const std::string& text, const std::string& caption);

// Installs a sink and returns the one it replaces; an empty sink restores the
// default.
ReportSink SetReportSink(ReportSink sink);

}  // namespace platform
