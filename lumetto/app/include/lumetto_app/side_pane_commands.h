// The commands of the shell window and its side pane, by their numbers in
// the resource library (captions, tooltips and menus use the same).
#pragma once

namespace lumetto {

enum ShellCommand : unsigned {
  kLeave = 129,
  kLeaveMenu = 57665,
  kMinimize = 130,
  kMinimizeMenu = 287,
  kRestore = 286,
  kApplySkinsSwitch = 285,
  kTransmitSwitch = 283,
  kResetSwitch = 284,
  kModeMoving = 149,
  kModeStill = 148,
  kRightTab = 153,
  kRightRail = 169,
  kLeftTab = 152,
  kLeftRail = 168,
  kHelpLink = 178,
  kTitleLabel = 105,
  kChooseCamera = 222,
  kSkinsPage = 207,
  kSettingsPage = 208,
  kNextPage = 57680,
  kHelp = 209,
  kAbout = 210,
  kAboutMenu = 57664,
  kImportSkins = 195,
  kDeleteSkin = 197,
  kSaveSkin = 279,
  kCreateSkin = 255,
  kSkinsHelp = 198,
  kCameraSettings = 194,
  kSettingsDefaults = 193,
};

}  // namespace lumetto
