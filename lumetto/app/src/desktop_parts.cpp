/*
 * Owns the desktop application's splash window and skin library, and builds the main window from
 * that library. OpenSkinLibrary must have created library_ before MakeShellWindow can return a
 * window. The window it makes holds a reference to the library, which CloseSkinLibrary destroys.
 * Shipped skins are copied into the folder before the library is opened.
 */
#include "lumetto_app/desktop_parts.h"

#include <filesystem>
#include <system_error>

#include "lumetto/framework/splash_window.h"
#include "lumetto/framework/welcome_check.h"
#include "lumetto_app/main_window.h"
#include "lumetto_skins/default_skins.h"
#include "lumetto_skins/skin_library.h"

namespace lumetto {

LumettoParts::LumettoParts(std::wstring shipped_skins) : shipped_skins_(std::move(shipped_skins)) {}

LumettoParts::~LumettoParts() = default;

void LumettoParts::OpenSplash(APP_CFG::Application& application) {
  splash_ = std::make_unique<SplashWindow>(application);
  splash_->Open();
}

void LumettoParts::EndSplash() {
  if (splash_) splash_->End();
}

bool LumettoParts::OpenSkinLibrary(APP_CFG::Application& application, const std::wstring& folder) {
  std::error_code error;
  // Errors from create_directories are kept in error and otherwise ignored; the result rests on
  // Open and Load below.
  std::filesystem::create_directories(folder, error);
  // The first start finds no skins and gets the shipped ones.
  if (!shipped_skins_.empty()) CopyDefaultSkins(shipped_skins_, folder);
  library_ = std::make_unique<SkinLibrary>(application);
  // Load runs only when Open succeeded.
  return library_->Open() && library_->Load();
}

void LumettoParts::CloseSkinLibrary() { library_.reset(); }

std::unique_ptr<ShellWindow> LumettoParts::MakeShellWindow(APP_CFG::Application& application, bool minimized) {
  // Gives null until OpenSkinLibrary has created the library.
  if (!library_) return nullptr;
  return std::make_unique<MainWindow>(application, *library_, minimized);
}

void LumettoParts::WelcomeCheck(APP_CFG::Application& application, QWidget* owner) { CheckWelcome(application, owner); }

}  // namespace lumetto
