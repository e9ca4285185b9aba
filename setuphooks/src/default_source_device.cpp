// The default camera: chosen from the machine's video sources the first time,
// and tested by running it briefly.
#include <string>

#include "graphkit/device_check.h"
#include "graphkit/devices.h"
#include "lumetto/setting_table.h"
#include "lumetto/virtual_camera.h"
#include "platform/report.h"
#include "platform/utf.h"
#include "setuphooks/registry_updater.h"

int RegistryUpdater::SetDefaultSourceDevice() {
  std::string current;  // empty: no camera chosen yet
  const auto stored = store_.Read(kSettingsKey, SettingOf(kSourceDevice).name);
  if (stored && stored->type == platform::ValueType::kSz) current = platform::ToUtf8(stored->text);

  APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
  if (!devices.Enumerate(0)) {
    platform::Report("Unable to enumerate system devices.\nThe installation will be terminated.", "Lumetto");
    return 0;
  }
  if (devices.GetCount() == 0) {
    platform::Report("Unable to enumerate video input devices.\nThe installation will be terminated.", "Lumetto");
    return 0;
  }
  for (const auto& [path, device] : devices) {
    if (path == kVirtualCameraDevicePath) continue;
    if (current.empty()) return SaveDeviceToRegistry(path) && IsDeviceValid(device) ? 1 : 0;
    if (path == current) return IsDeviceValid(device);
  }
  return 0;  // the chosen camera is not there (unplugged); the choice stays
}

int RegistryUpdater::IsDeviceValid(const APP_DSHOW::Device& device) { return APP_DSHOW::RunDeviceBriefly(device); }
