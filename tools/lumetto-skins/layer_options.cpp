/*
 * Turns the name/value option pairs of create and edit into a title and, for each layer, an image
 * and a movie path. Parsing starts from a given set of files, so edit can start from CurrentLayers
 * and keep every file not named. The first pair that cannot be read stops parsing with error set.
 */
#include "layer_options.h"

#include <filesystem>

#include "platform/utf.h"

namespace skins_tool {

namespace {

// Indexed by layer number; each name forms the option prefixes, such as --skin-image.
constexpr const char* kLayerNames[lumetto::kLayerCount] = {"background", "foreground", "skin"};

// A file given on the command line, made absolute so the library copies it
// from where the user meant.
std::wstring FileArgument(const std::string& text) {
  if (text.empty()) return {};
  std::error_code ignored;
  // A failure of absolute is ignored, and the error_code overload then yields an empty path.
  return platform::ToWide(std::filesystem::absolute(text, ignored).string());
}

}  // namespace

LayerOptions ParseLayerOptions(const std::vector<std::string>& args, size_t first, const LayerOptions& start) {
  LayerOptions options = start;
  for (size_t i = first; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) {
      options.error = name + " needs a value";
      return options;
    }
    const std::string& value = args[i + 1];
    if (name == "--title") {
      options.title = platform::ToWide(value);
      options.has_title = true;
      continue;
    }
    bool known = false;
    for (int layer = 0; layer < lumetto::kLayerCount && !known; ++layer) {
      const std::string prefix = std::string("--") + kLayerNames[layer];
      // The comma operator both stores the path and marks the option as known.
      if (name == prefix + "-image") options.layers[layer].image = FileArgument(value), known = true;
      if (name == prefix + "-movie") options.layers[layer].movie = FileArgument(value), known = true;
    }
    if (!known) {
      options.error = "unknown option " + name;
      return options;
    }
    // An empty value clears the layer without a check. Any other value must name an existing
    // regular file, tested as typed rather than as made absolute.
    if (!value.empty() && !std::filesystem::is_regular_file(value)) {
      options.error = "no such file: " + value;
      return options;
    }
  }
  return options;
}

LayerOptions CurrentLayers(const lumetto::Skin& skin) {
  LayerOptions options;
  for (int layer = 0; layer < lumetto::kLayerCount; ++layer) {
    options.layers[layer].image = skin.Layer(layer).image.GetFilePath();
    options.layers[layer].movie = skin.Layer(layer).movie.GetFilePath();
  }
  return options;
}

}  // namespace skins_tool
