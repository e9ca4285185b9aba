/*
 * Asks the user to confirm a background reset, unless a stored setting says the notice is not
 * wanted. The dialog reads that setting from the key store when its key can be created. It writes
 * the setting back each time the check box toggles, so the choice is kept even if the dialog is
 * then cancelled. When a property setter is given and its source device matches an enumerated
 * capture device, a button opens that camera's property sheet. ConfirmResetBackground builds the
 * dialog on a local store and turns its result into kNoticeGoOn or kNoticeStop.
 */
#include "lumetto_app/reset_background_notice.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "graphkit/property_setter.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/camera_property_sheet.h"
#include "lumetto_app/ui_text.h"
#include "platform/key_store.h"
#include "platform/utf.h"

namespace lumetto {

ResetBackgroundNotice::ResetBackgroundNotice(const APP_CFG::Application& application, platform::KeyStore& store,
                                             APP_DSHOW::IPropertySetter* setter, QWidget* owner)
    : QDialog(owner), application_(application), store_(store) {
  // A store that cannot be written shows the notice and keeps nothing.
  writable_ = store_.CreateKey(kSettingsKey);
  if (writable_) {
    const auto value = store_.Read(kSettingsKey, kShowResetNoticeValue);
    // The notice is wanted unless a DWORD of zero is stored; a missing value or a value of another
    // type counts as wanted.
    wanted_ = !value || value->type != platform::ValueType::kDword || value->dword != 0;
  }
  if (setter) {
    std::u16string current;
    APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
    // The camera is known only when the setter reports a source name, the device list enumerates
    // and the name matches; otherwise camera_ stays empty and the camera button is disabled.
    if (setter->GetString(kSourceDevice, current, kTextCapacity) && devices.Enumerate(0))
      if (const APP_DSHOW::Device* device = devices.Lookup(platform::ToUtf8(current))) camera_ = *device;
  }

  setWindowTitle(UiText(application, kTextTitle));
  auto* text = new QLabel(UiText(application, kTextResetNotice));
  text->setWordWrap(true);
  showAgain_ = new QCheckBox(UiText(application, kTextShowResetNotice));
  showAgain_->setChecked(true);
  connect(showAgain_, &QCheckBox::toggled, this, &ResetBackgroundNotice::Toggled);

  auto* buttons = new QDialogButtonBox;
  QPushButton* camera = buttons->addButton(UiText(application, kTextCameraSettings), QDialogButtonBox::ActionRole);
  QPushButton* goOn = buttons->addButton(UiText(application, kTextContinue), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(UiText(application, kTextCancel), QDialogButtonBox::RejectRole);
  camera->setObjectName("camera");
  goOn->setObjectName("continue");
  goOn->setDefault(true);
  camera->setEnabled(camera_.has_value());
  connect(camera, &QPushButton::clicked, this, [this] {
    if (camera_) OpenPropertySheet(application_, *camera_, this);
  });
  // Continue ends the dialog with kNoticeGoOn so exec() returns it directly; cancel or closing the
  // window gives a rejected result, which becomes kNoticeStop.
  connect(goOn, &QPushButton::clicked, this, [this] { done(kNoticeGoOn); });
  connect(cancel, &QPushButton::clicked, this, &ResetBackgroundNotice::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(showAgain_);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}

void ResetBackgroundNotice::Toggled(bool show) {
  if (writable_) store_.Write(kSettingsKey, kShowResetNoticeValue, platform::RegValue::Dword(show ? 1 : 0));
}

int ConfirmResetBackground(const APP_CFG::Application& application, APP_DSHOW::IPropertySetter* setter,
                           QWidget* owner) {
  platform::KeyStore store;
  ResetBackgroundNotice notice(application, store, setter, owner);
  // With the notice unwanted, the dialog is never shown and the reset goes on.
  if (!notice.Wanted()) return kNoticeGoOn;
  return notice.exec() == kNoticeGoOn ? kNoticeGoOn : kNoticeStop;
}

}  // namespace lumetto
