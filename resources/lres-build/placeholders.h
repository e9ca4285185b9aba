// Placeholder pictures for the resource libraries: flat shapes at the sizes
// the windows lay out, until the art is drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "corekit/resource_library.h"

namespace lres {

struct Picture {
  APP_CFG::ResourceKind kind;
  uint32_t number;
  uint16_t variant;
  std::vector<uint8_t> bytes;  // PNG
};

std::vector<Picture> Placeholders();

}  // namespace lres
