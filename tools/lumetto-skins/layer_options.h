// The layer options of create and edit: --background-image F and the five
// others, each naming a file, or clearing the layer's file when empty.
#pragma once

#include <string>
#include <vector>

#include "lumetto_skins/skin.h"

namespace skins_tool {

struct LayerOptions {
  std::wstring title;
  bool has_title = false;
  lumetto::LayerFiles layers[lumetto::kLayerCount];
  std::string error;  // set when the arguments are not understood
};

// Reads options from args starting at `first` over `layers` (the files the
// skin has now, for edit; empty for create).
LayerOptions ParseLayerOptions(const std::vector<std::string>& args, size_t first, const LayerOptions& start);

// The files a loaded skin has now, as edit starts from them.
LayerOptions CurrentLayers(const lumetto::Skin& skin);

}  // namespace skins_tool
