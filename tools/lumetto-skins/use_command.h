// lumetto-skins use: the camera's layer files set as the application sets
// them when a skin is made active or none is left active.
#pragma once

#include "lumetto_skins/skin.h"

namespace skins_tool {

// Stores properties 25 to 30 (each layer's movie, then its image; empty for
// none) for the skin, or all empty without one, stopping at the first
// failure. 0 on success, else the tool's exit status.
int UseSkin(const lumetto::Skin* skin);

}  // namespace skins_tool
