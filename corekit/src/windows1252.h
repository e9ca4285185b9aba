// Windows-1252, the ANSI code page of Western Windows systems, to and from
// wide text. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same number, as
// Windows maps them, so every byte string survives a round trip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace APP_CFG::detail {

std::wstring WideFromWindows1252(std::string_view bytes);
// Nothing when a character has no Windows-1252 byte.
std::optional<std::string> Windows1252FromWide(std::wstring_view text);

}  // namespace APP_CFG::detail
