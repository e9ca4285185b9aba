// The application object: configuration file creation, resources, tray icon.
#include "corekit/application.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/utf.h"

namespace APP_CFG {

Application::Application(HINSTANCE instance) : instance_(instance), folder_(ModuleFolder(instance)) {}

Application::~Application() {
  tray_.reset();  // borrows the resources
  ReleaseResources();
  config_.reset();
}

int Application::SetConfigurationFile(Initialiser initialise, const wchar_t* path) {
  config_.reset();
  if (!path || !*path) return 0;
  if (FindData found; FindFile(path, found)) {
    // A folder of that name is no configuration file and cannot become one.
    if (found.attributes & kAttrDirectory) return 0;
    config_ = std::make_unique<IniFile>(path);
    return 1;
  }
  // Created empty; O_EXCL so a file another process made meanwhile is bound
  // as an existing one instead of being initialised over.
  const int fd = open(platform::ToUtf8(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno != EEXIST) return 0;
    config_ = std::make_unique<IniFile>(path);
    return 1;
  }
  close(fd);
  config_ = std::make_unique<IniFile>(path);
  return initialise ? initialise(*this) : 1;
}

void Application::ReleaseResources() {
  tray_.reset();
  locale_.reset();
  resources_.reset();
}

void Application::SetResources(HINSTANCE module, unsigned long lcid) {
  ReleaseResources();
  resources_ = std::make_unique<Resources>(module);
  locale_ = std::make_unique<CLocale>(lcid);
}

void Application::SetResources(const wchar_t* library_path, unsigned long lcid) {
  ReleaseResources();
  auto resources = std::make_unique<Resources>(library_path);
  if (!resources->GetInstance()) return;
  resources_ = std::move(resources);
  locale_ = std::make_unique<CLocale>(lcid);
}

int Application::AddTrayIcon() {
  if (!resources_) return 0;
  tray_ = std::make_unique<CTrayNotifyIcon>(*resources_);
  return 1;
}

int Application::AddTrayIcon(TrayIconMaker make) {
  if (!resources_ || !make) return 0;
  tray_.reset();
  tray_ = make(*resources_);
  return tray_ ? 1 : 0;
}

}  // namespace APP_CFG
