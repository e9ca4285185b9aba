// Choosing the real camera the virtual camera reads. The dialog lists
// "<no camera>" and every video source but the virtual camera itself, by its
// shown name; OK ends with 1 when the choice changed (2 when it did not),
// Cancel with 2 and the close button with 129. The choice goes to the
// running camera as property 0 over the previewer's setter; without one it
// is stored for the camera to find, and the local preview starts again.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "graphkit/devices.h"

class QComboBox;
class QPushButton;
namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class IPropertySetter;
}

namespace lumetto {

class Previewer;

inline constexpr int kChooseOk = 1;
inline constexpr int kChooseCancel = 2;
inline constexpr int kChooseClose = 129;

class ChooseCameraDialog : public QDialog {
  Q_OBJECT
 public:
  // Enumerates the video sources; reads the current camera from the setter
  // when there is one.
  ChooseCameraDialog(const APP_CFG::Application& application, APP_DSHOW::IPropertySetter* setter, QWidget* owner);

  // The sources that may be offered: every one but the virtual camera.
  size_t OfferedCount() const { return offered_; }
  // The chosen camera's path; empty for none.
  const std::string& CurrentCamera() const { return current_; }
  QComboBox* Cameras() const { return cameras_; }

  // OK: 1 with the new choice in CurrentCamera, 2 when nothing changed.
  void AcceptChoice();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  const APP_DSHOW::Device* Selected() const;

  const APP_CFG::Application& application_;
  APP_DSHOW::Devices devices_;
  size_t offered_ = 0;
  std::string current_;
  QComboBox* cameras_ = nullptr;
};

// The whole command: the dialog over the shell window, then the choice
// applied. refresh_shell runs after the local preview was begun again.
// Returns the dialog's result, or 0 when no camera could be offered (then a
// box says so).
int ChooseCamera(const APP_CFG::Application& application, Previewer& previewer, QWidget* shell,
                 const std::function<void()>& refresh_shell);

}  // namespace lumetto
