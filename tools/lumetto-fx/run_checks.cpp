#include "run_checks.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace fx {
namespace {

namespace fs = std::filesystem;

// The largest frame the commands take: an 8K camera's (7680 x 4320) fits.
// The detector and the mixer keep several frame-sized images each, so larger
// frames would ask for gigabytes before the first frame is read.
constexpr int64_t kMaxFramePixels = int64_t(1) << 25;

// One output: the option that names it and its path.
using Output = std::pair<const char*, std::string>;

std::vector<Output> Outputs(const Options& o) {
  std::vector<Output> all;
  auto add = [&all](const char* option, const std::string& path) {
    if (!path.empty()) all.emplace_back(option, path);
  };
  if (o.command == "detect") {
    add("--movemaps", o.moveMaps);
    add("--objects", o.objects);
  } else if (o.command == "correct") {
    add("--out", o.out);
    add("--results", o.results);
  } else if (o.command == "process") {
    add("--out", o.out);
    add("--movemaps", o.moveMaps);
  } else if (o.command == "demo") {
    for (const char* name : {"/figures.tsv", "/sheet.png", "/backdrop.png"}) add("--out", o.out + name);
    add("--frames", o.frames);
  }
  return all;
}

// Which file a path names: the file itself where it exists (so another name
// or a hard link for it is caught), else its folder and its name in it, else
// the name made absolute.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return {info.st_dev, info.st_ino, {}};
  const fs::path p(path);
  const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  if (stat(folder.c_str(), &info) == 0) return {info.st_dev, info.st_ino, p.filename().string()};
  std::error_code error;
  return {0, 0, fs::absolute(p, error).lexically_normal().string()};
}

}  // namespace

std::string CheckRun(const Options& o) {
  const bool frames = o.command == "detect" || o.command == "correct" || o.command == "process";
  if (frames && int64_t(o.width) * o.height > kMaxFramePixels)
    return std::to_string(o.width) + " x " + std::to_string(o.height) + " frames are too large (at most " +
           std::to_string(kMaxFramePixels) + " pixels a frame)";
  const auto outputs = Outputs(o);
  for (size_t i = 0; i < outputs.size(); ++i)
    for (size_t j = i + 1; j < outputs.size(); ++j)
      if (outputs[i].second == outputs[j].second || IdentityOf(outputs[i].second) == IdentityOf(outputs[j].second))
        return outputs[i].second + " (" + outputs[i].first + ") and " + outputs[j].second + " (" + outputs[j].first +
               ") are the same file; give each output its own";
  return {};
}

}  // namespace fx
