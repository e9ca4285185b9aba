// Texts of the application's windows, by their number in the resource
// library of the user's language.
#pragma once

#include <QString>

namespace APP_CFG {
class Application;
}

namespace lumetto {

// Numbers of the texts this library shows beyond the shell window's.
enum UiTextId : unsigned {
  kTextOk = 1,
  kTextCancel = 2,
  kTextContinue = 11,
  kTextTitle = 105,
  kTextDefaults = 193,
  kTextCameraSettings = 194,
  kTextCamera = 222,
  kTextProperties = 268,
  kTextShellWindowFailed = 271,
  kTextSkinLibraryFailed = 272,
  kTextWindowClassesFailed = 273,
  kTextTrayIconFailed = 274,
  kTextPreviewFailed = 288,
  kTextNoCameraFound = 289,
  kTextCameraLost = 370,
  kTextResetNotice = 371,
  kTextShowResetNotice = 372,
  kTextControlsUnreadable = 373,
  kTextAdvancedSettings = 374,
  kTextApply = 375,
};

// The text, at most 255 characters; empty when the application has no
// resources or the library lacks it.
QString UiText(const APP_CFG::Application& application, unsigned id);

}  // namespace lumetto
