// The lumetto-fx commands. Each returns the process exit status: 0 on
// success, 2 on bad input (after saying why on standard error).
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "options.h"

namespace fx {

int RunDetect(const Options& options);
int RunCorrect(const Options& options);
int RunProcess(const Options& options);
int RunDemo(const Options& options);
int RunSwfInfo(const Options& options);
int RunSnapshot(const Options& options);
// Reads its own arguments: its options are not the frame commands'.
int RunScale(int argc, char** argv);

// Prints "lumetto-fx: <message>" to standard error and returns 2.
int Fail(const std::string& message);

// A "frame N of M" line on standard error, at most once a second, so long
// runs show they are alive; silent on runs shorter than a second.
class Progress {
 public:
  Progress(const char* what, size_t total) : what_(what), total_(total) {}
  void Tick(size_t done);
  void Finish(size_t done);

 private:
  using Clock = std::chrono::steady_clock;
  const char* what_;
  size_t total_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_ = start_;
  bool shown_ = false;
};

}  // namespace fx
