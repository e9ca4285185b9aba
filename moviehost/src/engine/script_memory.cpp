/*
 * Charges script memory against a fixed budget and tracks the current and peak totals held.
 */
#include "engine/script_memory.h"

namespace SWF::engine {

void ScriptMemory::Charge(size_t bytes) {
  CheckRoom(bytes);
  held_ += bytes;
  if (held_ > peak_) peak_ = held_;
}

void ScriptMemory::CheckRoom(size_t bytes) const {
  // Testing against what is left, rather than held_ + bytes, means a huge `bytes` cannot overflow
  // the sum and pass.
  if (bytes > kBudget - held_) throw ScriptMemoryExceeded{};
}

}  // namespace SWF::engine
