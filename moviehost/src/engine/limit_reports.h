// One line through the report sink per movie and kind of bound the movie ran
// into, so a movie that runs over on every frame does not flood the sink.
#pragma once

#include <string>

namespace SWF::engine {

class LimitReports {
 public:
  enum Kind { kScriptMemory, kScriptSteps, kCallDepth, kAdvance, kDrawing, kOutOfMemory, kLoadRefused, kKinds };

  explicit LimitReports(std::string movie) : movie_(std::move(movie)) {}
  void Once(Kind kind, const std::string& what);

 private:
  std::string movie_;
  bool sent_[kKinds] = {};
};

}  // namespace SWF::engine
