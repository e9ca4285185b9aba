// Text conversions between the wide strings of the public interfaces (one
// wchar_t per Unicode character) and the bytes of file names and files.
// Bytes that are not valid UTF-8 decode to U+DC80..U+DCFF and encode back to
// the same byte, so any Linux file name survives a round trip unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace APP_CFG::detail {

std::wstring WideFromUtf8(std::string_view bytes);
std::string Utf8FromWide(std::wstring_view text);

// UTF-16 code units (either byte order) to wide text; unpaired surrogates
// stay as they are.
std::wstring WideFromUtf16(std::string_view bytes, bool big_endian);
std::string Utf16FromWide(std::wstring_view text, bool big_endian);

// Length of a null-terminated wide string, or `limit` when no terminator
// lies within the first `limit` characters.
size_t BoundedLength(const wchar_t* text, size_t limit);

}  // namespace APP_CFG::detail
