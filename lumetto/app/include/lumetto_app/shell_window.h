// What start-up and the messages from outside need of the shell window, and
// of the other parts of the application start-up brings up in order. The
// shell window implements ShellWindow; DesktopParts is the application's
// list of those parts, handed to Run (run.h).
#pragma once

#include <memory>
#include <string>

class QWidget;
namespace APP_CFG {
class Application;
}

namespace lumetto {

class Previewer;

class ShellWindow {
 public:
  virtual ~ShellWindow() = default;

  // Makes the window, its controls and its previewer child, and begins the
  // previewer's mode with the command line (empty: local) without starting
  // the picture. False when the window cannot be made.
  virtual bool Create(const std::u16string& command_line) = 0;
  // Shows the window, minimised (to the tray) or normally.
  virtual void Show(bool minimized) = 0;
  // The owner of the boxes and dialogs shown over the window.
  virtual QWidget* Widget() = 0;
  virtual Previewer& Preview() = 0;
  // The activation message: restore, bring to the front and flash.
  virtual void Activate() = 0;
};

class DesktopParts {
 public:
  virtual ~DesktopParts() = default;

  // The splash window; only opened when there is no command line.
  virtual void OpenSplash(APP_CFG::Application& application) = 0;
  // Closes it once its minimum time has passed; nothing when none is open.
  virtual void EndSplash() = 0;
  // The window types of the framework; false stops start-up.
  virtual bool RegisterWindowClasses(APP_CFG::Application& application) = 0;
  // The skin library in the configured folder: set up and loaded.
  virtual bool OpenSkinLibrary(APP_CFG::Application& application, const std::wstring& folder) = 0;
  virtual void CloseSkinLibrary() = 0;
  // The shell window object, not created yet; null when it cannot be made.
  virtual std::unique_ptr<ShellWindow> MakeShellWindow(APP_CFG::Application& application, bool minimized) = 0;
  // The welcome page or web address of the first starts, over the window.
  virtual void WelcomeCheck(APP_CFG::Application& application, QWidget* owner) = 0;
};

}  // namespace lumetto
