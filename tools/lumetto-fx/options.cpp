/*
 * Turns argv into an Options value. The fixed options and one option per entry of the shared
 * setting table go into a name-to-setter map, and each setter parses and range-checks its text
 * before storing it. A final pass then checks that the chosen command got what it requires. The
 * same setting table drives the help text, which shows each setting's accepted range and record
 * default in option units. Path settings are stored as UTF-16 in the records, bounded by
 * MixParams::kPathLength.
 */
#include "options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>

#include "lumetto/setting_table.h"
#include "platform/utf.h"

namespace fx {
namespace {

// Accepts only a whole decimal string in [lo, hi]. from_chars stops at the first non-digit, so
// "12x" fails on ptr != end. Empty text, a leading "+" and overflow all fail as well.
bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// stod throws when nothing converts or the value is out of range. Trailing characters are rejected
// by the used count, and "inf" or "nan" by isfinite.
bool ParseReal(const std::string& text, double& out) {
  if (text.empty()) return false;
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out);
}

// "WxH", each side 1..16384.
bool ParseSize(const std::string& text, int& width, int& height) {
  // Splits at the first 'x'. "640x480x2" fails because its height part, "480x2", is not a whole
  // number.
  const size_t x = text.find('x');
  long long w, h;
  if (x == std::string::npos || !ParseInt(std::string_view(text).substr(0, x), 1, 16384, w) ||
      !ParseInt(std::string_view(text).substr(x + 1), 1, 16384, h))
    return false;
  width = int(w), height = int(h);
  return true;
}

// "X,Y" in stage pixels, each finite.
bool ParsePoint(const std::string& text, std::optional<std::pair<double, double>>& point) {
  // Splits at the first comma, so "12.5,-3" gives (12.5, -3).
  const size_t comma = text.find(',');
  double x, y;
  if (comma == std::string::npos || !ParseReal(text.substr(0, comma), x) || !ParseReal(text.substr(comma + 1), y))
    return false;
  point = std::make_pair(x, y);
  return true;
}

// Default-constructed records, which the help reads to show each setting's default.
const CorrectionParams kCorrectionDefaults;
const DetectorParams kDetectorDefaults;
const MixParams kMixDefaults;

// Any record that is neither correction nor detector maps to the mix record; RecordIn below
// follows the same rule.
const void* DefaultRecord(SettingRecord record) {
  return record == SettingRecord::kCorrection ? static_cast<const void*>(&kCorrectionDefaults)
         : record == SettingRecord::kDetector ? static_cast<const void*>(&kDetectorDefaults)
                                              : static_cast<const void*>(&kMixDefaults);
}

void* RecordIn(Options& o, SettingRecord record) {
  return record == SettingRecord::kCorrection ? static_cast<void*>(&o.correction)
         : record == SettingRecord::kDetector ? static_cast<void*>(&o.detector)
                                              : static_cast<void*>(&o.mix);
}

// %.15g drops trailing zeros, so 0.25 prints as "0.25" and 40 as "40".
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// An option's values as the help shows them, in the record's units: what the
// filter accepts and the record's default.
std::string ValuesOf(const SettingDescription& s) {
  // The filter's accepted range is converted to the option's units with the entry's scale. Path
  // fields show no default.
  const SettingRange range = s.accepted.Scaled(s.scale);
  const std::string initial =
      s.field == FieldKind::kPath ? "" : " [" + Number(ReadField(DefaultRecord(s.record), s)) + "]";
  switch (s.field) {
    case FieldKind::kFlag: return "0|1" + initial;
    case FieldKind::kPath: return "FILE";
    default: return Number(range.minimum) + ".." + Number(range.maximum) + initial;
  }
}

std::string SettingsHelp() {
  std::string help;
  const std::pair<SettingRecord, const char*> records[] = {{SettingRecord::kDetector, "detector"},
                                                           {SettingRecord::kCorrection, "correction"},
                                                           {SettingRecord::kMix, "mixing"}};
  for (const auto& [record, title] : records) {
    help += "  " + std::string(title) + ":\n";
    for (const SettingDescription& s : kSettingTable) {
      // Table entries without an option name cannot be set from the command line and are left out
      // of the help.
      if (s.record != record || !s.option) continue;
      char line[200];
      // snprintf truncates a help line at 199 characters.
      std::snprintf(line, sizeof line, "    %-34s %s\n", (std::string(s.option) + " " + ValuesOf(s)).c_str(), s.blurb);
      help += line;
    }
  }
  return help;
}

}  // namespace

const char* Usage() {
  // The text is built once, on the first call, as a function-local static, so the returned pointer
  // stays valid for the rest of the program.
  static const std::string usage = R"(usage:
  lumetto-fx detect  --width W --height H --bpp 3|4 --in FRAMES --movemaps OUT [--objects TSV] [settings]
  lumetto-fx correct --width W --height H --bpp 3|4 --in FRAMES --out CORRECTED [--results TSV] [settings]
  lumetto-fx process --width W --height H --bpp 3|4 --in FRAMES --out FRAMES [--movemaps OUT] [settings]
  lumetto-fx demo    --out FOLDER [--frames RAW] [settings]
  lumetto-fx swfinfo FILE...
  lumetto-fx snapshot FILE [--size WxH] [--advance N] [--cursor X,Y] [--opaque] --out PNG
  lumetto-fx scale --in IN --width W --height H --out OUT --to-width W2 --to-height H2
                   [--kernel box|bilinear|gaussian|hamming|blackman|0-4 [bilinear]] [--factor F [0.5]]

swfinfo prints per file: path, version, length, compressed 1/0, width, height,
tab-separated, or "not an SWF file". scale resamples one picture of 4 bytes per
pixel (rows top-down, every byte its own channel, alpha included); IN and OUT
ending in ".png" are PNG files, and a PNG's own size needs no --width/--height.
snapshot draws the movie at its stage size
(or WxH), transparent (or over its background colour with --opaque), after
stepping N frames [0] with the mouse cursor at stage pixel X,Y (as the mixer
moves it; none when not given).

FRAMES are raw frames back to back, W x H x bpp bytes each, blue-green-red(-x),
row 0 first; "-" reads standard input.

settings (defaults in brackets; times in seconds):
  --interval-ms N [40]               tick step per frame, first frame at tick 1000
)" + SettingsHelp() + R"(  process:
    --start-ms S [0]  --step-ms T [40] sample i starts at S + i x T milliseconds
)";
  return usage.c_str();
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  if (argc < 2) {
    error = "no command given";
    return std::nullopt;
  }
  o.command = argv[1];
  // The movie commands also take bare FILE arguments and --opaque. Every other command rejects any
  // name missing from the setter map.
  const bool movies = o.command == "swfinfo" || o.command == "snapshot";
  if (o.command != "detect" && o.command != "correct" && o.command != "process" && o.command != "demo" && !movies) {
    error = "unknown command \"" + o.command + "\"";
    return std::nullopt;
  }

  using Setter = std::function<bool(const std::string&)>;
  // The setter holds the field by reference. The value is range-checked as a long long before the
  // cast to the field's type, so --bpp 5 fails instead of being stored.
  auto integer = [](auto& field, long long lo, long long hi) -> Setter {
    return [&field, lo, hi](const std::string& v) {
      long long n;
      if (!ParseInt(v, lo, hi, n)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(n);
      return true;
    };
  };
  auto text = [](std::string& field) -> Setter {
    return [&field](const std::string& v) {
      field = v;
      // The field is assigned even when empty, but failure is reported, so the whole parse stops.
      return !v.empty();
    };
  };
  // A record field, within what the filter accepts; flags take 0 or 1.
  auto field = [&o](const SettingDescription& s) -> Setter {
    // The record pointer is resolved when the setter is created and points into o.
    return [record = RecordIn(o, s.record), &s](const std::string& v) {
      if (s.field == FieldKind::kPath) {
        const std::u16string wide = platform::ToUtf16(v);  // the record holds UTF-16
        // The path plus its terminating zero must fit kPathLength UTF-16 units, so at most
        // kPathLength - 1 units are accepted.
        if (v.empty() || wide.size() >= MixParams::kPathLength) return false;
        auto* path = static_cast<char16_t*>(FieldIn(record, s));
        std::copy(wide.begin(), wide.end(), path);
        path[wide.size()] = 0;
        return true;
      }
      // Flags accept only 0 or 1. Other fields use the filter's accepted range, scaled to option
      // units.
      const SettingRange range = s.field == FieldKind::kFlag ? SettingRange{0, 1} : s.accepted.Scaled(s.scale);
      double value;
      if (s.field == FieldKind::kDouble) {
        if (!ParseReal(v, value) || !range.Holds(value)) return false;
      } else {
        long long whole;
        if (!ParseInt(v, (long long)range.minimum, (long long)range.maximum, whole)) return false;
        value = double(whole);
      }
      WriteField(record, s, value);
      return true;
    };
  };
  // Table options are added afterwards with emplace, which keeps an existing entry, so a fixed
  // option wins any name clash.
  std::map<std::string, Setter> setters = {
      {"--width", integer(o.width, 1, 1 << 15)},
      {"--height", integer(o.height, 1, 1 << 15)},
      {"--bpp", integer(o.bpp, 3, 4)},
      {"--in", text(o.in)},
      {"--movemaps", text(o.moveMaps)},
      {"--objects", text(o.objects)},
      {"--out", text(o.out)},
      {"--results", text(o.results)},
      {"--frames", text(o.frames)},
      {"--interval-ms", integer(o.intervalMs, 0, 1 << 30)},
      {"--start-ms", integer(o.startMs, 0, int64_t(1) << 40)},
      {"--step-ms", integer(o.stepMs, 0, int64_t(1) << 30)},
      {"--size", [&o](const std::string& v) { return ParseSize(v, o.width, o.height); }},
      {"--advance", integer(o.advance, 0, 1 << 20)},
      {"--cursor", [&o](const std::string& v) { return ParsePoint(v, o.cursor); }},
  };
  for (const SettingDescription& s : kSettingTable)
    if (s.option) setters.emplace(s.option, field(s));
  // Names and values come in pairs. The value is always the next argument, even one that starts
  // with "--".
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (movies && name.rfind("--", 0) != 0) {
      o.files.push_back(name);
      continue;
    }
    if (movies && name == "--opaque") {
      o.opaque = true;
      continue;
    }
    auto it = setters.find(name);
    if (it == setters.end()) {
      error = "unknown option " + name;
      return std::nullopt;
    }
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return std::nullopt;
    }
    const std::string value = argv[++i];
    if (!it->second(value)) {
      error = "bad value \"" + value + "\" for " + name;
      return std::nullopt;
    }
  }

  // Only the first missing requirement is reported, because && stops at the first failed need.
  auto need = [&](bool ok, const char* what) {
    if (!ok && error.empty()) error = std::string(what) + " is required for " + o.command;
    return ok;
  };
  bool ok = true;
  if (o.command == "demo") {
    ok = need(!o.out.empty(), "--out");
  } else if (o.command == "swfinfo") {
    ok = need(!o.files.empty(), "a FILE");
  } else if (o.command == "snapshot") {
    ok = need(o.files.size() == 1, "one FILE") && need(!o.out.empty(), "--out");
  } else {
    // width, height and bpp default to 0, so a value above 0 means the option was given.
    ok = need(o.width > 0, "--width") && need(o.height > 0, "--height") && need(o.bpp > 0, "--bpp") &&
         need(!o.in.empty(), "--in") &&
         (o.command == "detect" ? need(!o.moveMaps.empty(), "--movemaps") : need(!o.out.empty(), "--out"));
  }
  if (!ok) return std::nullopt;
  return o;
}

}  // namespace fx
