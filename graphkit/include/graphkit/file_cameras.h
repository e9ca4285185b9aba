// Video files the user lists as cameras, so effects can be tried on a
// recorded clip. The list lives in the per-user key store under
// kFileCamerasKey, one text value per file holding its absolute path.
#pragma once

#include <filesystem>
#include <vector>

namespace APP_DSHOW {

inline constexpr const char* kFileCamerasKey = "Software\\Lumetto\\FileCameras";

// Lists an existing regular file (made absolute); listing it twice keeps one
// entry. 1 on success, 0 when the file is missing or the store cannot be written.
int AddFileCamera(const std::filesystem::path& file);
// 1 when the file is not listed afterwards.
int RemoveFileCamera(const std::filesystem::path& file);
// The listed files, existing or not, in the order they were added.
std::vector<std::filesystem::path> GetFileCameras();

}  // namespace APP_DSHOW
