/*
 * Lets the user pick a capture device from the enumerated video sources and applies the pick
 * either through the preview's live property setter or by saving it for a fresh preview start. The
 * dialog lists every source except the virtual camera's own path and preselects the device the
 * setter reports. It ends with kChooseOk only when the picked path differs from that starting one;
 * Cancel, Escape and closing the window each give their own non-OK code. ChooseCamera builds the
 * dialog, reports when no camera is offered, runs it modally and, on kChooseOk, picks a path by
 * whether a setter exists.
 */
#include "lumetto_app/choose_camera_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphkit/property_setter.h"
#include "lumetto/settings_ids.h"
#include "lumetto/virtual_camera.h"
#include "lumetto_app/camera_property_sheet.h"
#include "lumetto_app/error_box.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/ui_text.h"
#include "platform/utf.h"
#include "setuphooks/registry_updater.h"

namespace lumetto {

ChooseCameraDialog::ChooseCameraDialog(const APP_CFG::Application& application, APP_DSHOW::IPropertySetter* setter,
                                       QWidget* owner)
    : QDialog(owner), application_(application), devices_(APP_DSHOW::GetVideoCaptureSources()) {
  // Enumerate fills devices_ and must run before the loop below walks it.
  devices_.Enumerate(0);
  if (setter) {
    std::u16string current;
    // current_ stays empty when there is no setter or the read fails, so the "<no camera>" entry
    // stays selected.
    if (setter->GetString(kSourceDevice, current, kTextCapacity)) current_ = platform::ToUtf8(current);
  }
  setWindowTitle(UiText(application, kTextCamera));
  cameras_ = new QComboBox;
  // This entry carries an empty path. Selected returns null for it, and accepting it while a
  // camera is in use writes an empty device.
  cameras_->addItem("<no camera>", QString());
  for (const auto& [path, device] : devices_) {
    // The virtual camera's own device path is never listed and does not count in offered_.
    if (path == kVirtualCameraDevicePath) continue;
    ++offered_;
    cameras_->addItem(QString::fromStdString(device.ShownName()), QString::fromStdString(path));
    // count() - 1 is the item just added, so the device already in use starts selected.
    if (path == current_) cameras_->setCurrentIndex(cameras_->count() - 1);
  }

  auto* properties = new QPushButton(UiText(application, kTextProperties));
  connect(properties, &QPushButton::clicked, this, [this] {
    if (const APP_DSHOW::Device* device = Selected()) OpenPropertySheet(application_, *device, this);
  });
  // Properties is enabled only while a real device is chosen. The direct call below sets its
  // starting state.
  auto updateProperties = [this, properties] { properties->setEnabled(Selected() != nullptr); };
  connect(cameras_, &QComboBox::currentIndexChanged, this, updateProperties);
  updateProperties();

  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(UiText(application, kTextOk), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(UiText(application, kTextCancel), QDialogButtonBox::RejectRole);
  ok->setObjectName("ok");
  cancel->setObjectName("cancel");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &ChooseCameraDialog::AcceptChoice);
  connect(cancel, &QPushButton::clicked, this, &ChooseCameraDialog::reject);

  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(cameras_, 1);
  row->addWidget(properties);
  layout->addLayout(row);
  layout->addWidget(buttons);
  setMinimumWidth(360);
  (offered_ ? static_cast<QWidget*>(cameras_) : cancel)->setFocus();
  // Centres the dialog on the owner by subtracting half its size hint from the owner's centre.
  if (owner) move(owner->geometry().center() - QPoint(sizeHint().width() / 2, sizeHint().height() / 2));
}

const APP_DSHOW::Device* ChooseCameraDialog::Selected() const {
  const std::string path = cameras_->currentData().toString().toStdString();
  // Lookup may also give null for a path it does not know.
  return path.empty() ? nullptr : devices_.Lookup(path);
}

void ChooseCameraDialog::AcceptChoice() {
  const std::string chosen = cameras_->currentData().toString().toStdString();
  // Accepting the camera already in use ends as kChooseCancel, so ChooseCamera changes nothing.
  if (chosen == current_) return done(kChooseCancel);
  current_ = chosen;
  done(kChooseOk);
}

// Escape and Cancel both end with kChooseCancel rather than QDialog's default code.
void ChooseCameraDialog::reject() { done(kChooseCancel); }

void ChooseCameraDialog::closeEvent(QCloseEvent* event) {
  // The title-bar close ends with kChooseClose, which callers can tell apart from Cancel.
  done(kChooseClose);
  event->accept();
}

int ChooseCamera(const APP_CFG::Application& application, Previewer& previewer, QWidget* shell,
                 const std::function<void()>& refresh_shell) {
  APP_DSHOW::IPropertySetter* setter = previewer.Setter();
  ChooseCameraDialog dialog(application, setter, shell);
  // With no camera to offer, only the error box is shown and 0 is returned.
  if (dialog.OfferedCount() == 0) {
    ErrorBox(application, kTextTitle, kTextNoCameraFound, shell);
    return 0;
  }
  const int result = dialog.exec();
  if (result != kChooseOk) return result;
  const std::u16string camera = platform::ToUtf16(dialog.CurrentCamera());
  if (setter) {
    // Drawing is paused while the source device is switched, and the shell is repainted before the
    // switch.
    previewer.PauseDrawing();
    if (shell) shell->repaint();
    setter->SetString(kSourceDevice, camera);
    previewer.ResumeDrawing();
  } else {
    // Without a setter, the preview is ended and the choice is saved through RegistryUpdater. The
    // preview then begins again with an empty command line, and refresh_shell lets the caller
    // update its controls.
    previewer.End(false);
    RegistryUpdater updater;
    if (updater.IsValid()) updater.SaveDeviceToRegistry(dialog.CurrentCamera());
    previewer.Begin({}, true);
    if (refresh_shell) refresh_shell();
  }
  return result;
}

}  // namespace lumetto
