// Application: the process-wide context of a desktop program: its module and
// folder, its configuration file, its resources with their locale, and its
// notification-area icon. Each part is added by its setter; setting a part
// again releases the earlier one first.
#pragma once

#include <memory>
#include <string>

#include "corekit/ini_file.h"
#include "corekit/locale.h"
#include "corekit/module.h"
#include "corekit/resources.h"
#include "corekit/tray_notify_icon.h"

namespace APP_CFG {

class Application {
 public:
  // Writes the defaults into a configuration file just created; its result
  // becomes SetConfigurationFile's.
  using Initialiser = int (*)(Application& application);

  // instance: the program's module (null for the running program).
  explicit Application(HINSTANCE instance);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // An existing file is bound and 1 returned, without calling initialise.
  // A missing one is created empty, bound, and initialise's result returned
  // (1 when initialise is null). 0 when it can be neither found nor created.
  int SetConfigurationFile(Initialiser initialise, const wchar_t* path);

  int HasConfigurationFile() const { return config_ ? 1 : 0; }
  int HasResources() const { return resources_ ? 1 : 0; }
  int HasTrayIcon() const { return tray_ ? 1 : 0; }

  // Test with the matching Has function first; the locale exists exactly
  // when the resources do.
  IniFile& GetConfigurationFile() { return *config_; }
  const IniFile& GetConfigurationFile() const { return *config_; }
  Resources& GetResources() { return *resources_; }
  const Resources& GetResources() const { return *resources_; }
  CTrayNotifyIcon& GetTrayIcon() { return *tray_; }
  const CTrayNotifyIcon& GetTrayIcon() const { return *tray_; }
  CLocale& GetLocale() { return *locale_; }
  const CLocale& GetLocale() const { return *locale_; }

  HINSTANCE GetInstance() const { return instance_; }
  const wchar_t* GetModuleFolder() const { return folder_.c_str(); }

  // Resources of a module already loaded (not freed here).
  void SetResources(HINSTANCE module, unsigned long lcid);
  // Resources of the library at the path, freed with them. A library that
  // cannot be opened leaves no resources (HasResources gives 0).
  void SetResources(const wchar_t* library_path, unsigned long lcid);

  // 0 without resources; otherwise makes the tray icon object on them
  // (replacing an earlier one) and returns 1. Nothing is shown yet.
  int AddTrayIcon();
  // The same with the icon object `make` gives: the desktop layer's own.
  using TrayIconMaker = std::unique_ptr<CTrayNotifyIcon> (*)(Resources& resources);
  int AddTrayIcon(TrayIconMaker make);

 private:
  void ReleaseResources();

  HINSTANCE instance_;
  std::wstring folder_;
  std::unique_ptr<IniFile> config_;
  std::unique_ptr<CTrayNotifyIcon> tray_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<CLocale> locale_;
};

}  // namespace APP_CFG
