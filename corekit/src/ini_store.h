// The INI engine's file side: loads a file into an IniDocument and writes
// it back atomically (a temporary file beside it, flushed, then renamed over
// it), so a crash or a full disk leaves either the old or the new file.
#pragma once

#include <functional>
#include <string>

#include "ini_document.h"

namespace APP_CFG::detail {

// Larger files are refused rather than read into memory.
inline constexpr size_t kMaxIniBytes = 16u << 20;

// A missing file loads as an empty document; false when the file exists but
// cannot be read or is too large.
bool LoadIni(const std::string& path, IniDocument& doc);

// Loads, applies `edit`, and writes the result back when it changed.
// False, with the file untouched, when loading, the edit or the write fails,
// or when the edited text cannot be stored in the file's encoding.
bool EditIni(const std::string& path, const std::function<bool(IniDocument&)>& edit);

}  // namespace APP_CFG::detail
