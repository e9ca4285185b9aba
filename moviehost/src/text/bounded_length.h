// Lengths of the zero-terminated paths the public interface takes, read no
// further than their buffers reach.
#pragma once

#include <cstddef>

namespace SWF::detail {

// Length of a zero-terminated string, or `limit` when no terminator lies
// within the first `limit` units.
template <typename Char>
size_t BoundedLength(const Char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

}  // namespace SWF::detail
