// The side pane's settings page: sliders for the detector's new-frame admix,
// forget time, motion threshold and smallest object, switches for the grey
// background and the outline's smoothing, and the ways to the camera's own
// settings and to the advanced settings. Ranges and defaults come from the
// settings table; every change goes to the camera at once.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class IPropertySetter;
}

namespace lumetto {

class SkinnedSlider;

class SettingsPage : public QWidget {
  Q_OBJECT
 public:
  SettingsPage(APP_CFG::Application& application, QWidget* parent = nullptr);

  // Reads the camera's values into the controls.
  void SetSetter(APP_DSHOW::IPropertySetter* setter);
  // Mode 1 holds admix at 0 and forget time at its longest, both locked;
  // mode 0 frees them. With send, both values go to the camera.
  void SetMode(int mode, bool send);
  // The defaults of the sliders (admix and forget time only in mode 0),
  // each sent; the switches shown at theirs without sending.
  void RestoreDefaults();

  SkinnedSlider* Slider(uint32_t id) const;
  QCheckBox* Switch(uint32_t id) const;
  // The stored value a slider stands for.
  int32_t StoredValue(uint32_t id) const;

 private:
  struct Row {
    uint32_t id;
    QLabel* label;
    SkinnedSlider* slider;
  };
  void Send(uint32_t id);
  void SetStoredValue(uint32_t id, double stored);

  APP_CFG::Application& application_;
  APP_DSHOW::IPropertySetter* setter_ = nullptr;
  std::vector<Row> rows_;
  QCheckBox* grey_ = nullptr;
  QCheckBox* median_ = nullptr;
  int mode_ = 1;
};

}  // namespace lumetto
