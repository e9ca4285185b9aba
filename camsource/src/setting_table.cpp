/*
 * Holds the fixed table of settings, indexed by setting id; each entry gives the stored name, the
 * value type, whether it is text, its byte size and its default. Ids past the end of the table map
 * to an unstored placeholder entry, so any id can be looked up. The file also builds the default
 * path of the samples dump file from the environment.
 */
#include "camsource/setting_table.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/utf.h"

namespace {

// Numeric setting: size is the byte width exchanged with callers (1, 4 or 8), and value is the
// default used when nothing is stored.
constexpr SettingInfo Number(const char* name, SetType type, uint32_t size, double value) {
  return {name, type, false, size, value, nullptr};
}
// Text settings have size 0 and an empty default; their length comes from the stored string.
constexpr SettingInfo Text(const char* name, SetType type = SetType::kText) {
  return {name, type, true, 0, 0, u""};
}
constexpr SettingInfo Nothing(const char* name, SetType type) { return {name, type, false, 0, 0, nullptr}; }

constexpr const char* kUndefined = "UNDEFINED";
using enum SetType;

// A row's position is its setting id, so inserting or removing a row renumbers the rows after it;
// placeholder rows hold ids that have no setting.
constexpr std::array<SettingInfo, kSettingCount> kTable = {{
    Text("SourceDevice"),
    Number("TransmitImage", kI4, 4, 1),
    Number("ApplySkins", kI4, 4, 1),
    Number("ApplyDecompression", kI4, 4, 0),
    Number("ApplyMedianFiltration", kI4, 4, 1),
    Number("ApplyGrayBackground", kI4, 4, 0),
    Number("ApplyColorCorrection", kI4, 4, 1),
    Nothing(kUndefined, kNotStored),
    Number("LockBackground", kI4, 4, 0),
    Number("InternalEdgeWidth", kUI1, 1, 4),
    Number("ExternalEdgeWidth", kUI1, 1, 0),
    Number("PixelDifferenceThreshold", kUI1, 1, 24),
    Number("PixelDifference", kUI1, 1, 64),
    Number("CorrectionDifferenceThreshold", kR8, 8, 12.0),
    Number("NumberOfHistogramRanges", kUI4, 4, 2),
    Number("DetectMovingObjects", kI4, 4, 1),
    Number("ShowCorrectionResults", kI4, 4, 0),
    Number("ShowBackground", kI4, 4, 0),
    Number("StartDelay", kUI4, 4, 2000),
    Number("TrackObjectCenterCoordinates", kI4, 4, 0),
    Number("TrackCursorCoordinates", kI4, 4, 0),
    Number("NewFrameAdmix", kUI4, 4, 3),
    Number("ForgetTime", kUI4, 4, 15000),
    Number("MinimalObjectArea", kUI4, 4, 4),
    Number("ScreenMode", kUI1, 1, 1),
    Text("BackgroundMovie"),
    Text("BackgroundImage"),
    Text("ForegroundMovie"),
    Text("ForegroundImage"),
    Text("SkinMovie"),
    Text("SkinImage"),
    Nothing(kUndefined, kNotStored),
    Nothing(kUndefined, kNotStored),
    Nothing("StandAloneMode", kNotStored),
    Number("RGBMode", kReadOnly, 1, 24),
    Number("SampleWidth", kReadOnly, 4, 320),
    Number("SampleHeight", kReadOnly, 4, 240),
    Number("EnableSamplesDump", kRefused, 4, 0),
    Text("SamplesDumpFile", kRefused),
}};

constexpr SettingInfo kBeyond = Nothing(kUndefined, kNotStored);

}  // namespace

// Ids at or past the table's size get the placeholder kBeyond instead of a table row.
const SettingInfo& SettingOf(uint32_t id) { return id < kTable.size() ? kTable[id] : kBeyond; }

// Every kI4 entry counts as a flag, and EnableSamplesDump does too even though its type is
// kRefused.
bool IsFlag(uint32_t id) { return SettingOf(id).type == SetType::kI4 || id == kEnableSamplesDump; }

std::u16string DefaultDumpFile() {
  std::string base;
  // XDG_STATE_HOME is used only when it starts with '/'. Otherwise the base is HOME/.local/state,
  // or /tmp/.local/state when HOME is unset or empty.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.local/state";
  }
  return platform::ToUtf16(base + "/lumetto/dump.log");
}
