// A contact sheet: every picture on one page over a checkerboard, each with
// its number, for looking the art over.
#pragma once

#include <vector>

#include "canvas.h"

namespace art {

Surface ContactSheet(const std::vector<Picture>& pictures);

}  // namespace art
