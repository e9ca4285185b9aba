#include "options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <string_view>

#include "platform/utf.h"

namespace fx {
namespace {

bool ParseInt(std::string_view text, long long lo, long long hi, long long& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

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
  const size_t x = text.find('x');
  long long w, h;
  if (x == std::string::npos || !ParseInt(std::string_view(text).substr(0, x), 1, 16384, w) ||
      !ParseInt(std::string_view(text).substr(x + 1), 1, 16384, h))
    return false;
  width = int(w), height = int(h);
  return true;
}

}  // namespace

const char* Usage() {
  return R"(usage:
  lumetto-fx detect  --width W --height H --bpp 3|4 --in FRAMES --movemaps OUT [--objects TSV] [settings]
  lumetto-fx correct --width W --height H --bpp 3|4 --in FRAMES --out CORRECTED [--results TSV] [settings]
  lumetto-fx process --width W --height H --bpp 3|4 --in FRAMES --out FRAMES [--movemaps OUT] [settings]
  lumetto-fx demo    --out FOLDER [--frames RAW] [settings]
  lumetto-fx swfinfo FILE...
  lumetto-fx snapshot FILE [--size WxH] [--advance N] [--opaque] --out PNG

swfinfo prints per file: path, version, length, compressed 1/0, width, height,
tab-separated, or "not an SWF file". snapshot draws the movie at its stage size
(or WxH), transparent (or over its background colour with --opaque), after
stepping N frames [0].

FRAMES are raw frames back to back, W x H x bpp bytes each, blue-green-red(-x),
row 0 first; "-" reads standard input.

settings (defaults in brackets):
  --interval-ms N      tick step per frame, first frame at tick 1000 [40]
  detector:   --grey 0|1 [0]  --median 0|1 [1]  --admix PERCENT [3]  --threshold 0..255 [24]
              --forget SECONDS [15]  --min-area PERCENT [4]  --lock 0|1 [0]
  correction: --bypass 0|1 [0]  --start-delay SECONDS [2]  --correct 0|1 [1]
              --pixel-diff 0..255 [64]  --corr-diff REAL [12]  --ranges 1..8 [2]
              --leave-out 0|1 [1]  --show-correction 0|1 [0]  --show-background 0|1 [0]
  mixing:     --track-center 0|1 [0]  --track-cursor 0|1 [0]  --internal-edge 0..50 [0]  --external-edge 0..50 [0]
              --background-image FILE  --background-movie FILE  --foreground-image FILE
              --foreground-movie FILE  --skin-image FILE  --skin-movie FILE
  process:    --start-ms S [0]  --step-ms T [40]: sample i starts at S + i x T milliseconds
)";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  if (argc < 2) {
    error = "no command given";
    return std::nullopt;
  }
  o.command = argv[1];
  const bool movies = o.command == "swfinfo" || o.command == "snapshot";
  if (o.command != "detect" && o.command != "correct" && o.command != "process" && o.command != "demo" && !movies) {
    error = "unknown command \"" + o.command + "\"";
    return std::nullopt;
  }

  using Setter = std::function<bool(const std::string&)>;
  auto integer = [](auto& field, long long lo, long long hi) -> Setter {
    return [&field, lo, hi](const std::string& v) {
      long long n;
      if (!ParseInt(v, lo, hi, n)) return false;
      field = static_cast<std::remove_reference_t<decltype(field)>>(n);
      return true;
    };
  };
  auto real = [](double& field) -> Setter { return [&field](const std::string& v) { return ParseReal(v, field); }; };
  auto path = [](char16_t (&field)[MixParams::kPathLength]) -> Setter {
    return [&field](const std::string& v) {
      const std::u16string wide = platform::ToUtf16(v);  // the record holds UTF-16
      if (v.empty() || wide.size() >= MixParams::kPathLength) return false;
      std::copy(wide.begin(), wide.end(), field);
      field[wide.size()] = 0;
      return true;
    };
  };
  auto text = [](std::string& field) -> Setter {
    return [&field](const std::string& v) {
      field = v;
      return !v.empty();
    };
  };
  DetectorParams& d = o.detector;
  CorrectionParams& c = o.correction;
  MixParams& m = o.mix;
  const std::map<std::string, Setter> setters = {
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
      {"--grey", integer(d.greyProcessing, 0, 1)},
      {"--median", integer(d.medianFiltering, 0, 1)},
      {"--admix", integer(d.newFrameAdmix, -1000, 1000)},
      {"--threshold", integer(d.pixelDiffThreshold, 0, 255)},
      {"--forget", real(d.forgetTime)},
      {"--min-area", real(d.minObjectArea)},
      {"--lock", integer(d.lockBackground, 0, 1)},
      {"--bypass", integer(c.bypass, 0, 1)},
      {"--start-delay", real(c.startDelay)},
      {"--correct", integer(c.correct, 0, 1)},
      {"--pixel-diff", integer(c.pixelDifference, 0, 255)},
      {"--corr-diff", real(c.correctionDifference)},
      {"--ranges", integer(c.numberOfRanges, 1, 8)},
      {"--leave-out", integer(c.leaveOutMovement, 0, 1)},
      {"--show-correction", integer(c.showCorrection, 0, 1)},
      {"--show-background", integer(c.showBackground, 0, 1)},
      {"--track-center", integer(m.trackObjectCentre, 0, 1)},
      {"--track-cursor", integer(m.trackCursor, 0, 1)},
      {"--internal-edge", integer(m.internalEdgeWidth, 0, 50)},
      {"--external-edge", integer(m.externalEdgeWidth, 0, 50)},
      {"--background-image", path(m.backgroundImage)},
      {"--background-movie", path(m.backgroundMovie)},
      {"--foreground-image", path(m.foregroundImage)},
      {"--foreground-movie", path(m.foregroundMovie)},
      {"--skin-image", path(m.skinImage)},
      {"--skin-movie", path(m.skinMovie)},
      {"--size", [&o](const std::string& v) { return ParseSize(v, o.width, o.height); }},
      {"--advance", integer(o.advance, 0, 1 << 20)},
  };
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
    ok = need(o.width > 0, "--width") && need(o.height > 0, "--height") && need(o.bpp > 0, "--bpp") &&
         need(!o.in.empty(), "--in") &&
         (o.command == "detect" ? need(!o.moveMaps.empty(), "--movemaps") : need(!o.out.empty(), "--out"));
  }
  if (!ok) return std::nullopt;
  return o;
}

}  // namespace fx
