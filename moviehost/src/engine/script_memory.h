// The memory a movie's scripts hold: values on the interpreters' stacks and
// in their registers and constant pools, variables, locals and defined
// functions. Each is charged when it is stored and released when it goes, so
// the count is what scripts hold now. A charge past the budget throws
// ScriptMemoryExceeded, which ends the movie's scripts for good; temporaries
// never outgrow it by more than a few values, as no string is made longer
// than what is left.
#pragma once

#include <cstddef>

namespace SWF::engine {

struct ScriptMemoryExceeded {};

class ScriptMemory {
 public:
  // The subset has strings but no arrays or objects; decorative movies hold
  // a few kilobytes.
  static constexpr size_t kBudget = 16u << 20;

  // Throws ScriptMemoryExceeded when `bytes` more would pass the budget.
  void Charge(size_t bytes);
  void Release(size_t bytes) { held_ -= bytes < held_ ? bytes : held_; }
  // Throws unless a new value of `bytes` would still fit.
  void CheckRoom(size_t bytes) const;

  size_t Held() const { return held_; }
  size_t Peak() const { return peak_; }

 private:
  size_t held_ = 0;
  size_t peak_ = 0;
};

}  // namespace SWF::engine
