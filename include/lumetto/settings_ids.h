// Identifiers of the settings property set, shared by the virtual camera, the
// desktop application, the link between them and the installer.
#pragma once

#include <cstdint>

enum SettingId : uint32_t {
  kSourceDevice = 0,
  kTransmitImage = 1,
  kApplySkins = 2,
  kApplyDecompression = 3,
  kApplyMedianFiltration = 4,
  kApplyGrayBackground = 5,
  kApplyColorCorrection = 6,
  kResetBackground = 7,
  kLockBackground = 8,
  kInternalEdgeWidth = 9,
  kExternalEdgeWidth = 10,
  kPixelDifferenceThreshold = 11,
  kPixelDifference = 12,
  kCorrectionDifferenceThreshold = 13,
  kNumberOfHistogramRanges = 14,
  kDetectMovingObjects = 15,
  kShowCorrectionResults = 16,
  kShowBackground = 17,
  kStartDelay = 18,
  kTrackObjectCenterCoordinates = 19,
  kTrackCursorCoordinates = 20,
  kNewFrameAdmix = 21,
  kForgetTime = 22,
  kMinimalObjectArea = 23,
  kScreenMode = 24,
  kBackgroundMovie = 25,
  kBackgroundImage = 26,
  kForegroundMovie = 27,
  kForegroundImage = 28,
  kSkinMovie = 29,
  kSkinImage = 30,
  kFrameChannel = 31,
  kReplyChannel = 32,
  kStandAloneMode = 33,
  kRGBMode = 34,
  kSampleWidth = 35,
  kSampleHeight = 36,
  kEnableSamplesDump = 37,
  kSamplesDumpFile = 38,
};

inline constexpr uint32_t kSettingCount = 39;
// Text buffers hold this many UTF-16 characters.
inline constexpr uint32_t kTextCapacity = 260;

// Where the settings live in the per-user key store.
inline constexpr const char* kSettingsKey = "Software\\Lumetto\\Settings";
