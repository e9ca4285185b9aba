// Every setting of the settings property set, described once: how the store
// keeps it, what the filter and the user's controls accept, and which field of
// the mixing filter's records it reaches, under which element property and
// command-line option. The property set, the lumettomix element,
// lumetto-settings, lumetto-fx and the desktop application read this table;
// none of them spells a value name, default or range of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lumetto/correction_params.h"
#include "lumetto/detector_params.h"
#include "lumetto/mix_params.h"
#include "lumetto/settings_ids.h"

// The type a set request stores. Its size is what a get request needs; text
// is sized by the value, in characters.
enum class SettingType : uint8_t {
  kNoValue,
  kI4,    // 32-bit signed; flags travel as 0 or 1
  kUI4,   // 32-bit unsigned
  kUI1,   // 8-bit unsigned
  kR8,    // double
  kText,  // UTF-16 text
};

enum class SettingAccess : uint8_t {
  kStored,      // a set request stores the value, then applies it
  kAction,      // acted on, never stored (7, 31, 32, 33)
  kReadOnly,    // answered from the current output format (34 to 36)
  kRefused,     // reported only; set requests fail (37, 38)
  kRecordOnly,  // a record field that no stored setting names
};

// The mixing filter's record a setting reaches, and how its field holds it.
enum class SettingRecord : uint8_t { kNoRecord, kCorrection, kDetector, kMix };
enum class FieldKind : uint8_t { kNoField, kFlag, kInt32, kUInt8, kDouble, kPath };

struct SettingRange {
  double minimum = 0;
  double maximum = -1;  // below the minimum: no range is given

  constexpr bool Given() const { return minimum <= maximum; }
  constexpr bool Holds(double v) const { return v >= minimum && v <= maximum; }
  constexpr SettingRange Scaled(double scale) const { return {minimum / scale, maximum / scale}; }
};

inline constexpr uint32_t kRecordOnlyId = 0xFFFFFFFF;

struct SettingDescription {
  uint32_t id = kRecordOnlyId;
  const char* name = "UNDEFINED";  // value name in the store; "UNDEFINED" for ids without one
  SettingType type = SettingType::kNoValue;
  SettingAccess access = SettingAccess::kStored;
  double defaultValue = 0;  // in stored units; text defaults are empty (the dump file's is worked out)
  // What the filter takes, in stored units: the values the record field's
  // type holds (an edge width is 0..255), within what the store keeps.
  SettingRange accepted = {};
  // What the user's controls offer, in stored units, where the property pages
  // or the previewer's sliders fix it; elsewhere the accepted range.
  SettingRange controls = {};
  double scale = 1;  // record field = stored value / scale (milliseconds to seconds: 1000)
  SettingRecord record = SettingRecord::kNoRecord;
  FieldKind field = FieldKind::kNoField;
  uint16_t offset = 0;             // of the field in its record
  const char* property = nullptr;  // the lumettomix property
  const char* option = nullptr;    // the lumetto-fx option
  const char* blurb = nullptr;     // what the field does, in the record's units

  constexpr bool IsText() const { return type == SettingType::kText; }
  // Flags are read back as the low 16 bits of the stored value, sign-extended.
  constexpr bool IsFlag() const { return type == SettingType::kI4; }
  constexpr uint32_t Size() const {
    switch (type) {
      case SettingType::kI4:
      case SettingType::kUI4: return 4;
      case SettingType::kUI1: return 1;
      case SettingType::kR8: return 8;
      default: return 0;
    }
  }
  constexpr SettingRange Controls() const { return controls.Given() ? controls : accepted; }
};

namespace setting_table_detail {

using enum SettingType;
using enum SettingAccess;
using enum SettingRecord;
using enum FieldKind;

constexpr SettingRange kAnyI4 = {-2147483648.0, 2147483647.0};
constexpr SettingRange kAnyUI4 = {0, 4294967295.0};
constexpr SettingRange kAnyUI1 = {0, 255};
constexpr SettingRange kSwitch = {0, 1};

#define LUMETTO_FIELD(Record, field) uint16_t(offsetof(Record, field))

// A flag: any 32-bit value is kept; the controls offer off and on.
constexpr SettingDescription Flag(uint32_t id, const char* name, double value, SettingRecord record = kNoRecord,
                                  uint16_t offset = 0, const char* property = nullptr, const char* option = nullptr,
                                  const char* blurb = nullptr) {
  return {.id = id,
          .name = name,
          .type = kI4,
          .defaultValue = value,
          .accepted = kAnyI4,
          .controls = kSwitch,
          .record = record,
          .field = record == kNoRecord ? kNoField : kFlag,
          .offset = offset,
          .property = property,
          .option = option,
          .blurb = blurb};
}
constexpr SettingDescription Path(uint32_t id, const char* name, uint16_t offset, const char* property,
                                  const char* option, const char* blurb) {
  return {.id = id,
          .name = name,
          .type = kText,
          .record = kMix,
          .field = kPath,
          .offset = offset,
          .property = property,
          .option = option,
          .blurb = blurb};
}
constexpr SettingDescription Unnamed(uint32_t id) { return {.id = id, .access = kAction}; }

}  // namespace setting_table_detail

// Ids 0 to 38 in order, then the record fields no stored setting names.
inline constexpr auto kSettingTable = [] {
  using namespace setting_table_detail;
  return std::array<SettingDescription, kSettingCount + 1>{{
      {.id = kSourceDevice, .name = "SourceDevice", .type = kText},
      Flag(kTransmitImage, "TransmitImage", 1),
      // Switches the correction record's bypass, but only while transmitting.
      Flag(kApplySkins, "ApplySkins", 1),
      Flag(kApplyDecompression, "ApplyDecompression", 0),
      Flag(kApplyMedianFiltration, "ApplyMedianFiltration", 1, kDetector,
           LUMETTO_FIELD(DetectorParams, medianFiltering), "median", "--median",
           "Median-filter the frames before detection"),
      Flag(kApplyGrayBackground, "ApplyGrayBackground", 0, kDetector, LUMETTO_FIELD(DetectorParams, greyProcessing),
           "grey", "--grey", "Detect on a luminance image"),
      Flag(kApplyColorCorrection, "ApplyColorCorrection", 1, kCorrection, LUMETTO_FIELD(CorrectionParams, correct),
           "correct", "--correct", "Apply colour correction"),
      Unnamed(kResetBackground),
      Flag(kLockBackground, "LockBackground", 0, kDetector, LUMETTO_FIELD(DetectorParams, lockBackground), "lock",
           "--lock", "Never relearn the background on a scene change"),
      {.id = kInternalEdgeWidth,
       .name = "InternalEdgeWidth",
       .type = kUI1,
       .defaultValue = 4,
       .accepted = kAnyUI1,
       .controls = {0, 50},
       .record = kMix,
       .field = kUInt8,
       .offset = LUMETTO_FIELD(MixParams, internalEdgeWidth),
       .property = "internal-edge",
       .option = "--internal-edge",
       .blurb = "Soft edge inside the silhouette, pixels"},
      {.id = kExternalEdgeWidth,
       .name = "ExternalEdgeWidth",
       .type = kUI1,
       .defaultValue = 0,
       .accepted = kAnyUI1,
       .controls = {0, 50},
       .record = kMix,
       .field = kUInt8,
       .offset = LUMETTO_FIELD(MixParams, externalEdgeWidth),
       .property = "external-edge",
       .option = "--external-edge",
       .blurb = "Soft edge outside the silhouette, pixels"},
      {.id = kPixelDifferenceThreshold,
       .name = "PixelDifferenceThreshold",
       .type = kUI1,
       .defaultValue = 24,
       .accepted = kAnyUI1,
       .controls = {5, 100},
       .record = kDetector,
       .field = kUInt8,
       .offset = LUMETTO_FIELD(DetectorParams, pixelDiffThreshold),
       .property = "threshold",
       .option = "--threshold",
       .blurb = "Smallest channel difference that counts as motion"},
      {.id = kPixelDifference,
       .name = "PixelDifference",
       .type = kUI1,
       .defaultValue = 64,
       .accepted = kAnyUI1,
       .record = kCorrection,
       .field = kUInt8,
       .offset = LUMETTO_FIELD(CorrectionParams, pixelDifference),
       .property = "pixel-diff",
       .option = "--pixel-diff",
       .blurb = "Largest channel difference the corrector counts"},
      {.id = kCorrectionDifferenceThreshold,
       .name = "CorrectionDifferenceThreshold",
       .type = kR8,
       .defaultValue = 12.0,
       .accepted = {0, 1e6},
       .record = kCorrection,
       .field = kDouble,
       .offset = LUMETTO_FIELD(CorrectionParams, correctionDifference),
       .property = "corr-diff",
       .option = "--corr-diff",
       .blurb = "Stability threshold of the corrector"},
      // The corrector has range tables for 1 to 8 brightness ranges.
      {.id = kNumberOfHistogramRanges,
       .name = "NumberOfHistogramRanges",
       .type = kUI4,
       .defaultValue = 2,
       .accepted = {1, 8},
       .controls = {1, 8},
       .record = kCorrection,
       .field = kInt32,
       .offset = LUMETTO_FIELD(CorrectionParams, numberOfRanges),
       .property = "ranges",
       .option = "--ranges",
       .blurb = "Brightness ranges of the corrector"},
      Flag(kDetectMovingObjects, "DetectMovingObjects", 1, kCorrection,
           LUMETTO_FIELD(CorrectionParams, leaveOutMovement), "leave-out", "--leave-out",
           "Correct against the learned background, leaving out what moves"),
      Flag(kShowCorrectionResults, "ShowCorrectionResults", 0, kCorrection,
           LUMETTO_FIELD(CorrectionParams, showCorrection), "show-correction", "--show-correction",
           "Output the colour-corrected frame without mixing"),
      Flag(kShowBackground, "ShowBackground", 0, kCorrection, LUMETTO_FIELD(CorrectionParams, showBackground),
           "show-background", "--show-background", "Output the learned background without mixing"),
      {.id = kStartDelay,
       .name = "StartDelay",
       .type = kUI4,
       .defaultValue = 2000,
       .accepted = {0, 1e9},
       .scale = 1000,
       .record = kCorrection,
       .field = kDouble,
       .offset = LUMETTO_FIELD(CorrectionParams, startDelay),
       .property = "start-delay",
       .option = "--start-delay",
       .blurb = "Seconds from the start during which frames pass unprocessed"},
      Flag(kTrackObjectCenterCoordinates, "TrackObjectCenterCoordinates", 0, kMix,
           LUMETTO_FIELD(MixParams, trackObjectCentre), "track-center", "--track-center",
           "Movie cursors follow the person's centre"),
      Flag(kTrackCursorCoordinates, "TrackCursorCoordinates", 0, kMix, LUMETTO_FIELD(MixParams, trackCursor),
           "track-cursor", "--track-cursor", "Move the movies' cursors at all"),
      {.id = kNewFrameAdmix,
       .name = "NewFrameAdmix",
       .type = kUI4,
       .defaultValue = 3,
       .accepted = {0, 100},
       .controls = {0, 50},
       .record = kDetector,
       .field = kInt32,
       .offset = LUMETTO_FIELD(DetectorParams, newFrameAdmix),
       .property = "admix",
       .option = "--admix",
       .blurb = "Percent weight of a new frame in background updates"},
      // The detector bounds the frames it counts itself, so any stored time works.
      {.id = kForgetTime,
       .name = "ForgetTime",
       .type = kUI4,
       .defaultValue = 15000,
       .accepted = kAnyUI4,
       .controls = {0, 100000},
       .scale = 1000,
       .record = kDetector,
       .field = kDouble,
       .offset = LUMETTO_FIELD(DetectorParams, forgetTime),
       .property = "forget",
       .option = "--forget",
       .blurb = "Seconds a pixel may keep moving before it is taken into the background"},
      // The detector takes the stored value divided by 100, as a percent.
      {.id = kMinimalObjectArea,
       .name = "MinimalObjectArea",
       .type = kUI4,
       .defaultValue = 4,
       .accepted = {0, 10000},
       .controls = {0, 40},
       .scale = 100,
       .record = kDetector,
       .field = kDouble,
       .offset = LUMETTO_FIELD(DetectorParams, minObjectArea),
       .property = "min-area",
       .option = "--min-area",
       .blurb = "Percent of the frame below which moving objects are dropped"},
      // The desktop application's own; the filter does not read it.
      {.id = kScreenMode,
       .name = "ScreenMode",
       .type = kUI1,
       .defaultValue = 1,
       .accepted = kAnyUI1,
       .controls = kSwitch},
      Path(kBackgroundMovie, "BackgroundMovie", LUMETTO_FIELD(MixParams, backgroundMovie), "background-movie",
           "--background-movie", "Movie behind the person"),
      Path(kBackgroundImage, "BackgroundImage", LUMETTO_FIELD(MixParams, backgroundImage), "background-image",
           "--background-image", "Picture behind the person"),
      Path(kForegroundMovie, "ForegroundMovie", LUMETTO_FIELD(MixParams, foregroundMovie), "foreground-movie",
           "--foreground-movie", "Movie over everything"),
      Path(kForegroundImage, "ForegroundImage", LUMETTO_FIELD(MixParams, foregroundImage), "foreground-image",
           "--foreground-image", "Picture over everything"),
      Path(kSkinMovie, "SkinMovie", LUMETTO_FIELD(MixParams, skinMovie), "skin-movie", "--skin-movie",
           "Movie seen through the person's silhouette"),
      Path(kSkinImage, "SkinImage", LUMETTO_FIELD(MixParams, skinImage), "skin-image", "--skin-image",
           "Picture seen through the person's silhouette"),
      Unnamed(kFrameChannel),
      Unnamed(kReplyChannel),
      {.id = kStandAloneMode, .name = "StandAloneMode", .access = kAction},
      {.id = kRGBMode, .name = "RGBMode", .type = kUI1, .access = kReadOnly, .defaultValue = 24},
      {.id = kSampleWidth, .name = "SampleWidth", .type = kUI4, .access = kReadOnly, .defaultValue = 320},
      {.id = kSampleHeight, .name = "SampleHeight", .type = kUI4, .access = kReadOnly, .defaultValue = 240},
      {.id = kEnableSamplesDump, .name = "EnableSamplesDump", .type = kI4, .access = kRefused},
      {.id = kSamplesDumpFile, .name = "SamplesDumpFile", .type = kText, .access = kRefused},
      // "ApplySkins" switches it while transmitting; the element and lumetto-fx set it directly.
      {.access = kRecordOnly,
       .accepted = kSwitch,
       .record = kCorrection,
       .field = kFlag,
       .offset = LUMETTO_FIELD(CorrectionParams, bypass),
       .property = "bypass",
       .option = "--bypass",
       .blurb = "Output = input, movies stopped"},
  }};
}();
#undef LUMETTO_FIELD

static_assert(
    [] {
      for (uint32_t id = 0; id < kSettingCount; ++id)
        if (kSettingTable[id].id != id) return false;
      return true;
    }(),
    "the table lists ids 0 to 38 in order");

static_assert(
    [] {
      for (const SettingDescription& s : kSettingTable) {
        const bool number = s.Size() > 0 && s.access == SettingAccess::kStored;
        if (number && !(s.accepted.Given() && s.accepted.Holds(s.defaultValue))) return false;
        const SettingRange c = s.Controls();
        if (s.controls.Given() && !(s.accepted.Holds(c.minimum) && s.accepted.Holds(c.maximum))) return false;
      }
      return true;
    }(),
    "stored numbers have an accepted range holding their default and their controls' range");

inline constexpr SettingDescription kNoSetting = {.access = SettingAccess::kAction};

// The entry of an id; ids above 38 name no setting.
constexpr const SettingDescription& SettingOf(uint32_t id) {
  return id < kSettingCount ? kSettingTable[id] : kNoSetting;
}

// The field a description reaches, inside that record. Paths are
// MixParams::kPathLength UTF-16 units, zero-terminated.
inline void* FieldIn(void* record, const SettingDescription& s) { return static_cast<uint8_t*>(record) + s.offset; }
inline const void* FieldIn(const void* record, const SettingDescription& s) {
  return static_cast<const uint8_t*>(record) + s.offset;
}

// A number field, in the record's units: flags and integers as they are.
inline double ReadField(const void* record, const SettingDescription& s) {
  const void* field = FieldIn(record, s);
  int32_t i;
  double d;
  switch (s.field) {
    case FieldKind::kFlag:
    case FieldKind::kInt32: std::memcpy(&i, field, sizeof i); return i;
    case FieldKind::kUInt8: return *static_cast<const uint8_t*>(field);
    case FieldKind::kDouble: std::memcpy(&d, field, sizeof d); return d;
    default: return 0;
  }
}

// Writes a number field; the value must fit the field's type.
inline void WriteField(void* record, const SettingDescription& s, double value) {
  void* field = FieldIn(record, s);
  switch (s.field) {
    case FieldKind::kFlag:
    case FieldKind::kInt32: {
      const int32_t i = int32_t(value);
      std::memcpy(field, &i, sizeof i);
      break;
    }
    case FieldKind::kUInt8: *static_cast<uint8_t*>(field) = uint8_t(value); break;
    case FieldKind::kDouble: std::memcpy(field, &value, sizeof value); break;
    default: break;
  }
}
