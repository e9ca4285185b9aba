/*
 * A dialog with one editor per control of a camera node, where each edit is sent to the camera at
 * once. One constructor reads the controls from the node itself, and the other takes a ready list.
 * Build lays the editors out in a scrolling form and keeps them in editors_ at the same index as
 * their control in controls_. RestoreDefaults relies on that pairing to put every writable editor
 * back to its default value. The status line shows the last error, or is cleared after a
 * successful write.
 */
#include "lumetto_app/camera_property_sheet.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "graphkit/devices.h"
#include "lumetto_app/ui_text.h"

namespace lumetto {

using APP_DSHOW::CameraControl;
using APP_DSHOW::ControlType;

CameraPropertySheet::CameraPropertySheet(const APP_CFG::Application& application, const std::string& node,
                                         const QString& camera_name, QWidget* owner)
    : QDialog(owner), application_(application), node_(node) {
  std::string error;
  // When reading fails, the status line shows the unreadable text followed by the error.
  const bool read = APP_DSHOW::ListCameraControls(node, controls_, error);
  Build(camera_name,
        read ? QString() : UiText(application, kTextControlsUnreadable) + "\n" + QString::fromStdString(error));
}

CameraPropertySheet::CameraPropertySheet(const APP_CFG::Application& application, const std::string& node,
                                         const QString& camera_name, const std::vector<CameraControl>& controls,
                                         QWidget* owner)
    : QDialog(owner), application_(application), node_(node), controls_(controls) {
  Build(camera_name, {});
}

void CameraPropertySheet::Build(const QString& camera_name, const QString& unreadable) {
  setWindowTitle(UiText(application_, kTextCameraSettings) + " – " + camera_name);
  auto* layout = new QVBoxLayout(this);
  auto* rows = new QWidget;
  auto* form = new QFormLayout(rows);
  for (const CameraControl& control : controls_) {
    QWidget* editor = Editor(control);
    // Read-only controls are still shown, but disabled.
    editor->setEnabled(!control.read_only);
    editor->setObjectName(QString::fromStdString(control.name));
    // The index here matches the control's index in controls_, which RestoreDefaults depends on.
    editors_.push_back(editor);
    form->addRow(QString::fromStdString(control.name), editor);
  }
  auto* scroll = new QScrollArea;
  scroll->setWidget(rows);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // With no controls only the status line and Close remain.
  scroll->setVisible(!controls_.empty());
  layout->addWidget(scroll);
  status_ = new QLabel(unreadable);
  status_->setWordWrap(true);
  status_->setObjectName("status");
  layout->addWidget(status_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Defaults are offered only when there is something to restore.
  if (!controls_.empty()) {
    auto* defaults = buttons->addButton(UiText(application_, kTextDefaults), QDialogButtonBox::ResetRole);
    connect(defaults, &QPushButton::clicked, this, &CameraPropertySheet::RestoreDefaults);
  }
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Tall enough for a camera's usual dozen controls; more scroll.
  resize(440, std::min(520, 110 + 34 * int(controls_.size())));
}

QWidget* CameraPropertySheet::Editor(const CameraControl& control) {
  const uint32_t id = control.id;
  switch (control.type) {
    case ControlType::kBoolean: {
      auto* box = new QCheckBox;
      box->setChecked(control.value != 0);
      // A boolean is sent as 1 or 0.
      connect(box, &QCheckBox::toggled, this, [this, id](bool on) { Apply(id, on ? 1 : 0); });
      return box;
    }
    case ControlType::kButton: {
      auto* button = new QPushButton(QString::fromStdString(control.name));
      // A button control has no state; each click sends 1.
      connect(button, &QPushButton::clicked, this, [this, id] { Apply(id, 1); });
      return button;
    }
    // Menus get a plain number box within the control's range, and the number is sent as it
    // changes.
    case ControlType::kMenu:
    case ControlType::kIntegerMenu: {
      auto* spin = new QSpinBox;
      spin->setRange(control.minimum, control.maximum);
      spin->setValue(control.value);
      connect(spin, &QSpinBox::valueChanged, this, [this, id](int value) { Apply(id, value); });
      return spin;
    }
    case ControlType::kInteger: break;
  }
  // A slider for reach, a number box for the exact value; either moves both.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* slider = new QSlider(Qt::Horizontal);
  auto* spin = new QSpinBox;
  slider->setRange(control.minimum, control.maximum);
  spin->setRange(control.minimum, control.maximum);
  // A step of 0 or less becomes 1, so the arrows and keys still move the value.
  slider->setSingleStep(std::max(1, control.step));
  spin->setSingleStep(std::max(1, control.step));
  slider->setValue(control.value);
  spin->setValue(control.value);
  // Slider and box follow each other, and only the box sends, so a slider move reaches the camera
  // once through the box. Qt emits valueChanged only on a real change, which ends the loop.
  connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
  connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
  connect(spin, &QSpinBox::valueChanged, this, [this, id](int value) { Apply(id, value); });
  line->addWidget(slider, 1);
  line->addWidget(spin);
  return row;
}

void CameraPropertySheet::Apply(uint32_t id, int32_t value) {
  std::string error;
  if (APP_DSHOW::SetCameraControl(node_, id, value, error)) status_->clear();
  else status_->setText(QString::fromStdString(error));
}

void CameraPropertySheet::RestoreDefaults() {
  for (size_t i = 0; i < controls_.size(); ++i) {
    const CameraControl& control = controls_[i];
    // Buttons have no value to restore.
    if (control.read_only || control.type == ControlType::kButton) continue;
    QWidget* editor = editors_[i];
    // Order matters: a check box first, then an integer row whose child is a box, then a menu box
    // that is the editor itself. Setting the value fires the editor's signal, so each changed
    // default is also sent to the camera.
    if (auto* box = qobject_cast<QCheckBox*>(editor)) box->setChecked(control.default_value != 0);
    else if (auto* spin = editor->findChild<QSpinBox*>()) spin->setValue(control.default_value);
    else if (auto* own = qobject_cast<QSpinBox*>(editor)) own->setValue(control.default_value);
  }
}

QString CameraPropertySheet::Status() const { return status_->text(); }

void OpenPropertySheet(const APP_CFG::Application& application, const APP_DSHOW::Device& device, QWidget* owner) {
  CameraPropertySheet sheet(application, device.Path(), QString::fromStdString(device.ShownName()), owner);
  // Modal: returns only once the sheet is closed.
  sheet.exec();
}

}  // namespace lumetto
