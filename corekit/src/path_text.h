// Helpers on wide path text shared by the path functions, file descriptors,
// the INI engine and the zip reader.
#pragma once

#include <string>
#include <string_view>

namespace APP_CFG::detail {

// "\" becomes "/".
std::wstring WithForwardSlashes(std::wstring_view path);

// Collapses repeated separators and removes "." and ".." parts without
// touching the file system; ".." at the root stays at the root, and leading
// ".." parts of a relative path are kept.
std::wstring CleanPath(std::wstring_view path);

// The UTF-8 bytes the operating system gets for a wide path.
std::string NativePath(std::wstring_view path);

// The process's current folder as wide text (empty when it cannot be read).
std::wstring CurrentFolder();

// Copies text plus terminator into a kMaxPath buffer; empties it and
// returns false when the text does not fit.
bool CopyToPathBuffer(wchar_t* out, std::wstring_view text);

}  // namespace APP_CFG::detail
