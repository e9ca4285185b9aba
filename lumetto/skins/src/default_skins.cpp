// Copying the shipped skins into an empty skins folder.
#include "lumetto_skins/default_skins.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "lumetto_skins/skin_library.h"
#include "skin_folders.h"

namespace lumetto {

namespace fs = std::filesystem;

int CopyDefaultSkins(const std::wstring& shipped_folder, const std::wstring& skins_folder) {
  std::error_code error;
  if (shipped_folder.empty() || skins_folder.empty() || !fs::is_directory(fs::path(shipped_folder), error)) return 0;
  if (!folders::DescriptorsUnder(skins_folder).empty()) return 0;
  std::vector<fs::path> shipped;
  for (const auto& entry : fs::directory_iterator(fs::path(shipped_folder), error))
    if (entry.is_directory(error)) shipped.push_back(entry.path());
  // The order they were shipped in, so the first is skin0 on a new installation.
  std::sort(shipped.begin(), shipped.end());
  int copied = 0;
  for (const fs::path& folder : shipped) {
    const fs::path target = fs::path(skins_folder) / ("skin" + std::to_string(NextFolderNumber(skins_folder)));
    fs::copy(folder, target, fs::copy_options::recursive, error);
    if (error) {
      fs::remove_all(target, error);
      continue;
    }
    ++copied;
  }
  return copied;
}

}  // namespace lumetto
