// Files that must be ordinary files. A folder, a FIFO or a device named where
// a picture, a movie or an output belongs is refused with a reason, instead of
// hanging on the open or the first read, throwing from a stream, or being
// replaced by a rename. Nothing here throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Opens a regular file for reading; null with the reason (without the path)
// in `error`.
std::FILE* OpenRegularFile(const std::string& path, std::string* error = nullptr);

// The whole of a regular file; false with the reason in `error`.
bool ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, std::string* error = nullptr);

// Creates `path` + ".part" for output that a rename moves onto `path` later.
// Refuses when anything but a regular file stands at `path` (the rename would
// put the file in place of a FIFO, a device or a symbolic link) and never
// writes through a link or into a FIFO at the temporary name. Null with the
// file and the reason in `error`.
std::FILE* CreatePartFile(const std::string& path, std::string* error = nullptr);

// Writes `bytes` to `path` + ".part" and renames it onto `path`, so a failure
// never leaves a half-written file under the final name; false with the file
// and the reason in `error`.
bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

}  // namespace platform
