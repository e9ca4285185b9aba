/*
 * Turns settings as typed on a command line into what the setting table needs, and back again.
 * ParseSettingId maps a name or number to an id. ParseValue checks a setting's access, type and
 * accepted range, then produces the raw bytes a store takes. The Format functions render stored
 * values, defaults and ranges as text. Every function looks the setting up through SettingOf by
 * id, so callers pass ids below kSettingCount. The helpers in the anonymous namespace provide
 * byte-wise case-insensitive matching, number parsing that must consume the whole text, and two
 * ways of printing doubles.
 */
#include "setting_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "camsource/default_dump_file.h"
#include "platform/utf.h"

namespace {

bool SameText(const std::string& a, const char* b) {
  // Lengths must match before any byte is compared. The cast to uint8_t keeps bytes above 0x7F
  // from reaching tolower as negative values.
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

template <typename T>
std::optional<T> Whole(const std::string& text) {
  T v;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be consumed: "12x", "" and " 12" all give nullopt, and so does a value out
  // of range for T. For double, "inf" and "nan" parse.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string Number(double v) {
  char buf[32];
  // Gives the shortest text that reads back as the same double, such as 0.1 as "0.1", but
  // 1000000000 as "1e+09".
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Range bounds in full: 1000000000, not 1e+09.
std::string Bound(double v) {
  char buf[32];
  // With %.15g, values of up to 15 significant digits print without an exponent, so 1000000000
  // prints in full.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

template <typename T>
std::vector<uint8_t> Bytes(T v) {
  // Copies the value's bytes in the machine's own order, one byte for uint8_t and eight for
  // double.
  std::vector<uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return b;
}

}  // namespace

std::optional<uint32_t> ParseSettingId(const std::string& text) {
  // A number is tried first: "3" is id 3. A number at or above kSettingCount is then compared
  // against the names instead.
  if (auto id = Whole<uint32_t>(text); id && *id < kSettingCount) return id;
  for (uint32_t id = 0; id < kSettingCount; ++id)
    if (std::strcmp(SettingOf(id).name, kNoSetting.name) != 0 && SameText(text, SettingOf(id).name)) return id;
  return std::nullopt;
}

const char* TypeName(uint32_t id) {
  const SettingDescription& s = SettingOf(id);
  // Access decides before type. Only stored settings are named by their value type, and a stored
  // setting without a value gets "".
  switch (s.access) {
    case SettingAccess::kAction:
    case SettingAccess::kRecordOnly: return "action";
    case SettingAccess::kReadOnly: return "read-only";
    case SettingAccess::kRefused: return s.IsText() ? "text, fixed" : "int32, fixed";
    case SettingAccess::kStored: break;
  }
  switch (s.type) {
    case SettingType::kI4: return "int32";
    case SettingType::kUI4: return "uint32";
    case SettingType::kUI1: return "uint8";
    case SettingType::kR8: return "double";
    case SettingType::kText: return "text";
    case SettingType::kNoValue: break;
  }
  return "";
}

std::string FormatValue(const Variant& value) {
  // Alternatives are tried in this order. Text is converted from UTF-16 to UTF-8, and any other
  // alternative prints "-".
  if (auto* t = std::get_if<std::u16string>(&value)) return platform::ToUtf8(*t);
  if (auto* i = std::get_if<int32_t>(&value)) return std::to_string(*i);
  if (auto* u = std::get_if<uint32_t>(&value)) return std::to_string(*u);
  if (auto* b = std::get_if<uint8_t>(&value)) return std::to_string(*b);
  if (auto* d = std::get_if<double>(&value)) return Number(*d);
  return "-";
}

std::string FormatDefault(uint32_t id) {
  const SettingDescription& s = SettingOf(id);
  // The dump file's default is computed at run time by DefaultDumpFile rather than taken from the
  // table.
  if (id == kSamplesDumpFile) return platform::ToUtf8(DefaultDumpFile());
  if (s.IsText()) return "";
  if (s.Size() == 0) return "-";
  return Number(s.defaultValue);
}

std::string FormatRange(uint32_t id, SettingRange range) {
  // Capacity counts the terminating zero, hence the "- 1".
  if (SettingOf(id).IsText()) return "0.." + std::to_string(kTextCapacity - 1) + " characters";
  return Bound(range.minimum) + ".." + Bound(range.maximum);
}

SetData ParseValue(uint32_t id, const std::string& text) {
  const SettingDescription& s = SettingOf(id);
  const std::string name = s.name;
  // Settings that cannot be stored are refused before the text is parsed at all.
  switch (s.access) {
    case SettingAccess::kAction:
    case SettingAccess::kRecordOnly:
      return {{}, "setting " + std::to_string(id) + " acts on a running camera and is not stored"};
    case SettingAccess::kReadOnly: return {{}, name + " follows the camera's output format and cannot be set"};
    case SettingAccess::kRefused: return {{}, name + " cannot be set"};
    case SettingAccess::kStored: break;
  }
  const SettingRange accepted = s.accepted;
  const std::string range = "from " + Bound(accepted.minimum) + " to " + Bound(accepted.maximum);
  switch (s.type) {
    case SettingType::kText: {
      std::u16string t = platform::ToUtf16(text);
      // Counts UTF-16 code units, so a character outside the Basic Multilingual Plane uses two.
      // The limit leaves one unit for the terminator pushed next.
      if (t.size() >= kTextCapacity)
        return {{}, name + " holds at most " + std::to_string(kTextCapacity - 1) + " characters"};
      t.push_back(u'\0');
      // Two bytes per code unit, terminator included: "ab" becomes 6 bytes.
      std::vector<uint8_t> b(t.size() * 2);
      std::memcpy(b.data(), t.data(), b.size());
      return {std::move(b), ""};
    }
    case SettingType::kR8: {
      auto v = Whole<double>(text);
      // isfinite rejects the "inf" and "nan" that Whole<double> lets through, before the range
      // check.
      if (v && std::isfinite(*v) && accepted.Holds(*v)) return {Bytes(*v), ""};
      return {{}, name + " takes a number " + range};
    }
    case SettingType::kI4:
    case SettingType::kUI4:
    case SettingType::kUI1: {
      // Parsing into int64 lets text such as "-5" or "4000000000" parse, so the accepted range
      // rather than the parser rejects it.
      const auto v = Whole<int64_t>(text);
      if (v && accepted.Holds(double(*v))) {
        if (s.type == SettingType::kUI1) return {Bytes(uint8_t(*v)), ""};
        if (s.type == SettingType::kUI4) return {Bytes(uint32_t(*v)), ""};
        return {Bytes(int32_t(*v)), ""};
      }
      const SettingRange controls = s.Controls();
      // For flags, the message also names the two ends of the controls' range as the switch
      // values.
      if (s.IsFlag())
        return {{},
                name + " takes a whole number " + range + " (" + Bound(controls.minimum) + " or " +
                    Bound(controls.maximum) + " for a switch)"};
      return {{}, name + " takes a whole number " + range};
    }
    case SettingType::kNoValue: break;
  }
  return {{}, "unknown setting"};
}
