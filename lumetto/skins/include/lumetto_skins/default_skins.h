// The skins shipped with the program, copied into a user's skins folder on
// the first start.
#pragma once

#include <string>

namespace lumetto {

// When skins_folder holds no skin descriptor, copies each folder of
// shipped_folder into it as the next skin folder (skin0, skin1, ... on a new
// installation). Returns the number of folders copied.
int CopyDefaultSkins(const std::wstring& shipped_folder, const std::wstring& skins_folder);

}  // namespace lumetto
