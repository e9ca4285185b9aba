// Entry names: what the writer stores for a caller's name, and what the
// reader hands out for a stored name.
#pragma once

#include <string>
#include <string_view>

namespace APP_CFG::Zip::detail {

// The stored name (UTF-8, "/"-separated) for a caller's name; a folder gets
// a trailing "/". Empty when the name is empty or longer than 260 bytes.
std::string StoredName(std::wstring_view name, bool folder);

// Names ending in ".Z", ".zip", ".zoo", ".arc", ".lzh", ".arj", ".gz" or
// ".tgz" (any case) are compressed already and are stored as they are.
bool IsCompressedExtension(std::string_view stored_name);

// A stored name made safe to extract under a base folder: "\" becomes "/",
// and leading drive prefixes and separators and every component up to and
// including the last ".." are removed until none is left, so the result is
// relative and never climbs.
std::wstring SafeEntryName(std::string_view stored_name);

}  // namespace APP_CFG::Zip::detail
