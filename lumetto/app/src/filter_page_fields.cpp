/*
 * Describes the three advanced-settings pages as tables of fields, and converts setting values
 * between stored numbers and the text shown in edit boxes. NumberText divides a stored value by
 * the setting's scale for display. StoredNumber turns typed text back into a stored value,
 * rounding or truncating by field kind, then clamps it into the setting's range. The dialog uses
 * both, so a value that had to be changed can be shown again as actually stored.
 */
#include "lumetto_app/filter_page_fields.h"

#include <algorithm>
#include <cmath>

namespace lumetto {

namespace {

using enum FieldControl;

// Each row gives the label, setting id, control kind and, for the first, an inverted flag: "Do
// nothing" is ticked while kApplySkins is 0.
constexpr FilterField kCommon[] = {
    {"Do &nothing", kApplySkins, kCheck, true},
    {"Start &time, s", kStartDelay, kNumber},
    {"Make correction", kApplyColorCorrection, kCheck},
    {"Pix.diff", kPixelDifference, kNumber},
    {"Corr.diff", kCorrectionDifferenceThreshold, kNumber},
    {"Num.ranges", kNumberOfHistogramRanges, kNumber},
    {"Leave out movement", kDetectMovingObjects, kCheck},
    {"Show correction", kShowCorrectionResults, kCheck},
    {"Show background", kShowBackground, kCheck},
};

constexpr FilterField kMoveDetection[] = {
    {"Processing of &grey image", kApplyGrayBackground, kCheck},
    {"Apply median filtering", kApplyMedianFiltration, kCheck},
    {"&New frame %", kNewFrameAdmix, kNumber},
    {"&Pixels diff.", kPixelDifferenceThreshold, kNumber},
    {"Forget &time, s", kForgetTime, kNumber},
    {"Min obj. &area, %", kMinimalObjectArea, kNumber},
    {"New &background", kResetBackground, kCheck},
    {"Lock background", kLockBackground, kCheck},
};

constexpr FilterField kLayerBlend[] = {
    {"BackGroundImage", kBackgroundImage, kPath},
    {"BackGroundMovie", kBackgroundMovie, kPath},
    {"ForeGroundImage", kForegroundImage, kPath},
    {"ForeGroundMovie", kForegroundMovie, kPath},
    {"SkinImage", kSkinImage, kPath},
    {"SkinMovie", kSkinMovie, kPath},
    {"InternalEdgeWidth", kInternalEdgeWidth, kNumber},
    {"ExternalEdgeWidth", kExternalEdgeWidth, kNumber},
    {"Center point", kTrackObjectCenterCoordinates, kCheck},
    {"SetCursor", kTrackCursorCoordinates, kCheck},
};

// Only kDouble settings are shown with a fraction; every other kind is a whole number.
bool IsFraction(const SettingDescription& setting) { return setting.field == FieldKind::kDouble; }

}  // namespace

const std::array<FilterPage, 3>& FilterPages() {
  // The pages and their field arrays have static storage, so pointers to fields stay valid for the
  // program's life.
  static const std::array<FilterPage, 3> pages = {{
      {"Common Parameters", "Common && Correction", kCommon},
      {"Move Detection Parameters", "Motion Detection", kMoveDetection},
      {"LayerBlend Parameters", "LayerBlend", kLayerBlend},
  }};
  return pages;
}

QString NumberText(const SettingDescription& setting, double stored) {
  const double value = stored / setting.scale;
  if (!IsFraction(setting)) return QString::number(int64_t(std::llround(value)));
  // For example, with scale 10, stored 125 gives 12.5, shown as "12.5" since 12.5 × 10 rounds back
  // to 125. With scale 1000, stored 1234 gives "1.2", which maps back to 1200, so "1.234" is shown
  // instead, with up to 12 significant digits.
  const QString text = QString::asprintf("%0.1f", value);
  return std::llround(text.toDouble() * setting.scale) == std::llround(stored) ? text : QString::number(value, 'g', 12);
}

double StoredNumber(const SettingDescription& setting, const QString& text, bool* adjusted) {
  bool number = false;
  // Text that is not a number, or is infinite or NaN, counts as 0 and always reports adjusted.
  double value = text.trimmed().toDouble(&number);
  if (!number || !std::isfinite(value)) value = 0;
  // Whole-number settings take the typed number's whole part, as atoi would.
  double stored = IsFraction(setting) && setting.type == SettingType::kR8 ? value * setting.scale
                  : IsFraction(setting)                                   ? std::round(value * setting.scale)
                                                                          : std::trunc(value);
  const SettingRange range = setting.Controls();
  // A value outside the setting's range is clamped to the nearer end and reported as adjusted.
  const double within = std::clamp(stored, range.minimum, range.maximum);
  if (adjusted) *adjusted = !number || within != stored;
  return within;
}

}  // namespace lumetto
