// File names: the wide and UTF-16 paths of the public interface to the bytes
// the Linux file calls take, and back. Characters U+DC80..U+DCFF stand for
// single bytes that are not UTF-8, so every Linux file name survives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace SWF::detail {

std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFromUtf16(std::u16string_view text);
std::wstring WideFromUtf8(std::string_view bytes);

// Length of a zero-terminated string, or `limit` when no terminator lies
// within the first `limit` units.
template <typename Char>
size_t BoundedLength(const Char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

}  // namespace SWF::detail
