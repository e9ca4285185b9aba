// Path and folder helpers the skin library shares between its parts.
#pragma once

#include <string>
#include <vector>

namespace lumetto::folders {

// True when path lies below folder (both resolved, "/"-separated).
bool IsInside(const std::wstring& path, const std::wstring& folder);
// Every "*.lmp" file under folder, sub-folders included, in path order.
std::vector<std::wstring> DescriptorsUnder(const std::wstring& folder);
// "/x/y.png" gives "/x" and "y.png".
std::wstring ParentOf(const std::wstring& path);
std::wstring NameOf(const std::wstring& path);
// Removes the empty folders under folder, deepest first, then folder itself
// when it is empty; 1 when folder is gone.
int RemoveEmptyFolders(const std::wstring& folder);

}  // namespace lumetto::folders
