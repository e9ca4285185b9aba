// Text between the bytes Linux works in (file names, file contents, program
// arguments) and the UTF-16 and wide text of the records and interfaces
// (paths in MixParams, settings text, the wide paths of the libraries).
//
// Nothing here fails and no byte is lost, since a Linux file name is any
// string of bytes:
// - valid UTF-8 and valid UTF-16 convert as Unicode says;
// - a byte that does not start a valid UTF-8 sequence (a Latin-1 letter, a
//   stray continuation byte, a cut-off or overlong sequence) stands for itself
//   as the lone surrogate U+DC00 + byte (U+DC80..U+DCFF), which writes back as
//   that byte; decoding goes on with the next byte;
// - other lone surrogates, which only UTF-16 from elsewhere holds, write as
//   the three bytes UTF-8's pattern gives them (ED A0 80 for U+D800) and read
//   back as themselves, unless reading so would join two halves into a pair.
// So bytes -> UTF-16 or wide -> bytes gives back every byte string exactly,
// and UTF-16 -> bytes -> UTF-16 every text that holds none of U+DC80..U+DCFF.
// Wide text (wchar_t, 32 bits here) holds one code point per unit; values past
// U+10FFFF have no form and become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::u16string ToUtf16(std::string_view bytes);
std::wstring ToWide(std::string_view bytes);

std::string ToUtf8(std::u16string_view text);
std::string ToUtf8(std::wstring_view text);

std::wstring ToWide(std::u16string_view text);
std::u16string ToUtf16(std::wstring_view text);

}  // namespace platform
