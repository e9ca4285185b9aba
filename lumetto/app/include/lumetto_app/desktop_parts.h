// The application's own parts for start-up: the splash, the skin library
// (the shipped skins copied in on the first start), the shell window and the
// welcome check.
#pragma once

#include <memory>
#include <string>

#include "lumetto_app/shell_window.h"

namespace lumetto {

class SkinLibrary;
class SplashWindow;

class LumettoParts final : public DesktopParts {
 public:
  explicit LumettoParts(std::wstring shipped_skins);
  ~LumettoParts() override;

  void OpenSplash(APP_CFG::Application& application) override;
  void EndSplash() override;
  bool RegisterWindowClasses(APP_CFG::Application&) override { return true; }
  bool OpenSkinLibrary(APP_CFG::Application& application, const std::wstring& folder) override;
  void CloseSkinLibrary() override;
  std::unique_ptr<ShellWindow> MakeShellWindow(APP_CFG::Application& application, bool minimized) override;
  void WelcomeCheck(APP_CFG::Application& application, QWidget* owner) override;

  SkinLibrary* Library() const { return library_.get(); }

 private:
  std::wstring shipped_skins_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<SkinLibrary> library_;
};

}  // namespace lumetto
