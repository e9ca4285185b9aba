// APP_CFG::Path: free functions on file paths. Paths are wide strings with
// one wchar_t per character; "/" separates components and "\" in input is
// read as "/". Output buffers hold kMaxPath characters including the
// terminating zero; a result that would not fit is refused (the output is
// left empty and the function returns 0), never cut short.
#pragma once

#include <cstddef>

namespace APP_CFG {

// Characters in a path buffer, terminating zero included.
inline constexpr size_t kMaxPath = 260;

namespace Path {

// Trims blanks and one trailing separator, turns "\" into "/", and makes the
// path absolute under `base` (the current folder when base is null) with "."
// and ".." parts removed. An empty or all-blank path stays empty. Returns 1,
// or 0 for a null path or a result longer than the buffer (path emptied).
int Normalize(wchar_t* path, const wchar_t* base);
// Copies `path` into `out`, then normalises `out`.
int Normalize(wchar_t* out, const wchar_t* path, const wchar_t* base);

// The relative path leading from folder `from` to folder `to` ("." for the
// same folder, "./x" below it, "../x" beside it). 0 when one path is
// absolute and the other is not, or an argument is missing.
int Relativize(wchar_t* out, const wchar_t* from, const wchar_t* to);

// 1 when path is given and names an existing file or folder.
int IsValid(const wchar_t* path);

// `path` without its last component ("/x/y.txt" gives "/x", "/x" gives "/").
// Returns nonzero when something was removed.
int GetRootFolder(wchar_t* out, const wchar_t* path);

// The last component, name and extension ("/x/y.txt" gives "y.txt").
// Returns 0 for a null path.
int GetFileName(wchar_t* out, const wchar_t* path);

// Makes the file writable by its owner (so read-only files can go) and
// deletes it. 1 on success, 0 when either step fails.
int RemoveFile(const wchar_t* path);

}  // namespace Path
}  // namespace APP_CFG
