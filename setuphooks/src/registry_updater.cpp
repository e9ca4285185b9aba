/*
 * Implements RegistryUpdater's writes to the per-user key store. The constructor opens or creates
 * the settings key and records the outcome in valid_. Run then tries the camera choice, writes
 * five DWORD defaults in order and stops at the first failed write, then stores the default skin
 * path and the taskbar icon. The skin and the icon must exist as regular files under
 * install_folder_ before their paths are written, so a missing file writes nothing and gives 0.
 */
#include "setuphooks/registry_updater.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "lumetto/setting_table.h"
#include "platform/utf.h"

namespace {

// Where the desktop environment's taskbar finds the application's group icon.
constexpr const char* kApplicationKey = "Software\\Classes\\Applications\\lumetto.exe";
constexpr const char* kDefaultSkinMovie = "skins/skin0/green_leaf_frame_with_butterflies_foreground.swf";
constexpr const char* kIconFile = "lumetto.ico";

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

RegistryUpdater::RegistryUpdater(std::string install_folder) : install_folder_(std::move(install_folder)) {
  valid_ = store_.CreateKey(kSettingsKey) ? 1 : 0;
}

int RegistryUpdater::Run() {
  // The camera result is ignored on purpose, so Run can still give 1 on a machine without a
  // camera.
  SetDefaultSourceDevice();  // a missing or silent camera does not fail the installation
  const std::pair<const char*, unsigned long> defaults[] = {
      {SettingOf(kApplyDecompression).name, 0}, {SettingOf(kEnableSamplesDump).name, 0},
      {SettingOf(kLockBackground).name, 1},     {SettingOf(kForgetTime).name, 15000},
      {SettingOf(kNewFrameAdmix).name, 0},
  };
  for (const auto& [name, value] : defaults)
    if (!SaveDwordValue(kSettingsKey, name, value)) return 0;
  // The && stops early: when the skin fails, the icon is not written.
  return SetDefaultSkin() && SetTaskbarGroupIcon() ? 1 : 0;
}

int RegistryUpdater::SaveDeviceToRegistry(const std::string& device_path) {
  return SaveStringValue(kSettingsKey, SettingOf(kSourceDevice).name, device_path);
}

int RegistryUpdater::SetDefaultSkin() {
  // Without a folder the path would be relative to whatever the current folder is.
  if (install_folder_.empty()) return 0;
  const auto movie = std::filesystem::path(install_folder_) / kDefaultSkinMovie;
  if (!IsFile(movie)) return 0;
  return SaveStringValue(kSettingsKey, SettingOf(kForegroundMovie).name, movie.string());
}

int RegistryUpdater::SetTaskbarGroupIcon() {
  if (install_folder_.empty()) return 0;
  const auto icon = std::filesystem::path(install_folder_) / kIconFile;
  // The application key is separate from the settings key opened in the constructor, so it is
  // created here first.
  if (!IsFile(icon) || !store_.CreateKey(kApplicationKey)) return 0;
  return SaveWideStringValue(kApplicationKey, "TaskbarGroupIcon", icon.string());
}

int RegistryUpdater::SaveDwordValue(const char* key, const char* name, const unsigned long& value) {
  // The value is narrowed to 32 bits; every default above, 15000 at most, fits.
  return store_.Write(key, name, platform::RegValue::Dword(uint32_t(value))) ? 1 : 0;
}

int RegistryUpdater::SaveStringValue(const char* key, const char* name, const std::string& value) {
  // Plain text is stored as UTF-16, converted from the UTF-8 argument.
  return store_.Write(key, name, platform::RegValue::Sz(platform::ToUtf16(value))) ? 1 : 0;
}

int RegistryUpdater::SaveWideStringValue(const char* key, const char* name, const std::string& value) {
  // Stored as an expandable string, so variables inside the path can be expanded when it is read.
  return store_.Write(key, name, platform::RegValue::ExpandSz(platform::ToUtf16(value))) ? 1 : 0;
}
