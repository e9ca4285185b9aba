// A camera's own settings (brightness, contrast, exposure, white balance,
// ...) as its V4L2 driver reports them, one row each; a change goes to the
// camera at once. Cameras without controls of their own (video files) and
// nodes that cannot be opened show why instead.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "graphkit/camera_controls.h"

class QLabel;
namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class Device;
}

namespace lumetto {

class CameraPropertySheet : public QDialog {
  Q_OBJECT
 public:
  // Reads the controls of the node (a device path).
  CameraPropertySheet(const APP_CFG::Application& application, const std::string& node, const QString& camera_name,
                      QWidget* owner);
  // Built from controls already read, for the node given.
  CameraPropertySheet(const APP_CFG::Application& application, const std::string& node, const QString& camera_name,
                      const std::vector<APP_DSHOW::CameraControl>& controls, QWidget* owner);

  const std::vector<APP_DSHOW::CameraControl>& Controls() const { return controls_; }
  // The last failure to read or set a control; empty when there was none.
  QString Status() const;

 private:
  void Build(const QString& camera_name, const QString& unreadable);
  QWidget* Editor(const APP_DSHOW::CameraControl& control);
  // Sends a value to the camera and says so when it does not take it.
  void Apply(uint32_t id, int32_t value);
  void RestoreDefaults();

  const APP_CFG::Application& application_;
  std::string node_;
  std::vector<APP_DSHOW::CameraControl> controls_;
  std::vector<QWidget*> editors_;  // in the controls' order
  QLabel* status_ = nullptr;
};

// The device's property sheet, modal over the owner.
void OpenPropertySheet(const APP_CFG::Application& application, const APP_DSHOW::Device& device, QWidget* owner);

}  // namespace lumetto
