// The notice shown before the background is learned anew. Its check box
// says whether it shows again ("ShowResetBackgroundNotification" in the
// settings key, missing: show), written the moment it is toggled; its camera
// button opens the current camera's property sheet.
#pragma once

#include <QDialog>
#include <optional>

#include "graphkit/devices.h"

class QCheckBox;
namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class IPropertySetter;
}
namespace platform {
class KeyStore;
}

namespace lumetto {

inline constexpr const char* kShowResetNoticeValue = "ShowResetBackgroundNotification";
inline constexpr int kNoticeGoOn = 1;
inline constexpr int kNoticeStop = 2;

class ResetBackgroundNotice : public QDialog {
  Q_OBJECT
 public:
  // The camera in use (property 0 over the setter) backs the camera button.
  ResetBackgroundNotice(const APP_CFG::Application& application, platform::KeyStore& store,
                        APP_DSHOW::IPropertySetter* setter, QWidget* owner);

  // Whether the notice is to be shown at all.
  bool Wanted() const { return wanted_; }
  QCheckBox* ShowAgain() const { return showAgain_; }
  const APP_DSHOW::Device* Camera() const { return camera_ ? &*camera_ : nullptr; }

  void reject() override { done(kNoticeStop); }

 private:
  void Toggled(bool show);

  const APP_CFG::Application& application_;
  platform::KeyStore& store_;
  bool writable_ = false;
  bool wanted_ = true;
  std::optional<APP_DSHOW::Device> camera_;
  QCheckBox* showAgain_ = nullptr;
};

// 1 to go on resetting the background (at once when the notice is not
// wanted), 2 to stop.
int ConfirmResetBackground(const APP_CFG::Application& application, APP_DSHOW::IPropertySetter* setter, QWidget* owner);

}  // namespace lumetto
