// RegistryUpdater: writes the current user's first settings into the per-user
// key store (the detection defaults, the default foreground movie, the taskbar
// group icon) and chooses a default camera. The installer runs it after the
// files are in place; the virtual camera uses it to pick a camera when none is
// set, and the desktop application to store the camera the user chose.
//
// Results follow the installer's habit: 1 for success, 0 for failure. Only the
// two device-enumeration failures reach the user (through platform::Report);
// everything else is told by the results. Text is UTF-8.
#pragma once

#include <string>

#include "platform/key_store.h"

namespace APP_DSHOW {
class Device;
}

class RegistryUpdater {
 public:
  // `install_folder` is the installed data folder holding the default skin and
  // the icon; empty when only the device operations are used. Opens or creates
  // the settings key; IsValid tells whether that worked.
  explicit RegistryUpdater(std::string install_folder = {});
  RegistryUpdater(const RegistryUpdater&) = delete;
  RegistryUpdater& operator=(const RegistryUpdater&) = delete;

  int IsValid() const { return valid_; }

  // Chooses a default camera (its result does not count), writes the
  // detection defaults, then the default skin and the taskbar group icon.
  // 1 only when every write and both files succeed.
  int Run();

  // With no camera chosen yet, stores the first video source (never the
  // virtual camera itself); then tests the chosen camera by running it
  // briefly. 1 when it gives pictures. A machine without video sources is
  // reported to the user.
  int SetDefaultSourceDevice();
  int SaveDeviceToRegistry(const std::string& device_path);
  // 0 when the installed file is missing; then nothing is written.
  int SetDefaultSkin();
  int SetTaskbarGroupIcon();

 private:
  static int IsDeviceValid(const APP_DSHOW::Device& device);
  // Each writes one value under `key`, creating the key when missing.
  int SaveDwordValue(const char* key, const char* name, const unsigned long& value);
  int SaveStringValue(const char* key, const char* name, const std::string& value);      // plain text
  int SaveWideStringValue(const char* key, const char* name, const std::string& value);  // text with variables

  std::string install_folder_;
  int valid_ = 0;
  platform::KeyStore store_;
};
