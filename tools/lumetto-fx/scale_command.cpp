// lumetto-fx scale: one picture through the bitmap resampler, for checking
// it from outside. Raw pictures are 4 bytes per pixel, rows of width x 4
// bytes with no padding, top row first; every byte is filtered as its own
// channel, alpha included. Pictures ending in ".png" are read and written as
// PNG instead.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <string_view>

#include "commands.h"
#include "pixkit/bitmap.h"
#include "pixkit/filter.h"
#include "platform/regular_file.h"
#include "raw_io.h"

namespace fx {
namespace {

constexpr int kMaxSide = 16384;
// Four bytes per pixel on both sides and the rows pass between them.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

struct ScaleOptions {
  std::string in, out;
  int width = 0, height = 0, toWidth = 0, toHeight = 0;
  unsigned kernel = 1;  // the thumbnail's default: bilinear of width 0.5
  double factor = 0.5;
};

bool IsPng(const std::string& path) {
  return path.size() > 4 && std::string_view(path).substr(path.size() - 4) == ".png";
}

bool ParseSide(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 1 && out <= kMaxSide;
}

bool ParseKernel(const std::string& text, unsigned& out) {
  static const std::map<std::string, unsigned> names = {
      {"box", 0}, {"bilinear", 1}, {"gaussian", 2}, {"hamming", 3}, {"blackman", 4}};
  if (auto it = names.find(text); it != names.end()) return out = it->second, true;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out <= 4;
}

bool ParseFactor(const std::string& text, double& out) {
  size_t used = 0;
  try {
    out = std::stod(text, &used);
  } catch (...) {
    return false;
  }
  return used == text.size() && std::isfinite(out) && out > 0;
}

// Empty when the command line is good, else why not.
std::string Parse(int argc, char** argv, ScaleOptions& o) {
  for (int i = 2; i < argc; i += 2) {
    const std::string name = argv[i];
    if (i + 1 >= argc) return name + " needs a value";
    const std::string value = argv[i + 1];
    bool ok = false;
    if (name == "--in") ok = !(o.in = value).empty();
    else if (name == "--out") ok = !(o.out = value).empty();
    else if (name == "--width") ok = ParseSide(value, o.width);
    else if (name == "--height") ok = ParseSide(value, o.height);
    else if (name == "--to-width") ok = ParseSide(value, o.toWidth);
    else if (name == "--to-height") ok = ParseSide(value, o.toHeight);
    else if (name == "--kernel") ok = ParseKernel(value, o.kernel);
    else if (name == "--factor") ok = ParseFactor(value, o.factor);
    else return "unknown option " + name;
    if (!ok) return "bad value \"" + value + "\" for " + name;
  }
  if (o.in.empty() || o.out.empty()) return "--in and --out are required for scale";
  if (!o.toWidth || !o.toHeight) return "--to-width and --to-height are required for scale";
  if (!IsPng(o.in) && (!o.width || !o.height)) return "--width and --height are required for a raw --in";
  if (int64_t(o.toWidth) * o.toHeight > kMaxPixels) return "the target picture is too large";
  if (!IsPng(o.in) && int64_t(o.width) * o.height > kMaxPixels) return "the source picture is too large";
  return {};
}

// The source picture, or a reason in `error`.
std::unique_ptr<APP_GUI::ArgbBitmap> ReadSource(const ScaleOptions& o, std::string& error) {
  if (IsPng(o.in)) {
    auto bitmap = APP_GUI::Bitmap::LoadFromFile(o.in);
    if (!bitmap) error = o.in + ": not a picture that can be read";
    else if ((o.width && o.width != bitmap->Width()) || (o.height && o.height != bitmap->Height()))
      error = o.in + ": the picture is " + std::to_string(bitmap->Width()) + "x" + std::to_string(bitmap->Height()) +
              ", not the size given";
    else return bitmap;
    return nullptr;
  }
  const size_t want = size_t(o.width) * size_t(o.height) * 4;
  auto wrongSize = [&](uintmax_t size) {
    error = o.in + ": " + std::to_string(size) + " bytes, not the " + std::to_string(want) + " of a " +
            std::to_string(o.width) + "x" + std::to_string(o.height) + " picture of 4 bytes per pixel";
    return nullptr;
  };
  // A regular file of the wrong size is refused before it is read.
  std::error_code unknown;
  if (const auto size = std::filesystem::file_size(o.in, unknown); !unknown && size != want) return wrongSize(size);
  std::vector<uint8_t> bytes;
  if (!platform::ReadRegularFile(o.in, bytes, &error)) {
    error = o.in + ": " + error;
    return nullptr;
  }
  if (bytes.size() != want) return wrongSize(bytes.size());
  return std::make_unique<APP_GUI::ArgbBitmap>(o.width, o.height, std::move(bytes), APP_GUI::RawFormat::MemoryBmp);
}

}  // namespace

int RunScale(int argc, char** argv) {
  ScaleOptions o;
  if (const std::string bad = Parse(argc, argv, o); !bad.empty()) return Fail(bad);
  std::string error;
  const auto source = ReadSource(o, error);
  if (!source) return Fail(error);
  APP_GUI::ArgbBitmap target(o.toWidth, o.toHeight);
  const auto filter = APP_GUI::CreateFilter(o.kernel, o.factor);
  if (!APP_GUI::Bitmap::Scale(*source, target, *filter, 4)) return Fail("the picture could not be scaled");
  if (IsPng(o.out)) {
    if (!APP_GUI::Bitmap::Save(target, o.out, "image/png")) return Fail(o.out + ": could not be written");
    return 0;
  }
  AtomicFile out;
  if (!out.Open(o.out, error) || !out.Write(target.Pixels(), target.Stride() * size_t(target.Height()), error) ||
      !out.Commit(error))
    return Fail(error);
  return 0;
}

}  // namespace fx
