// What loadMovie brings in from a file: a movie, or a JPEG or PNG picture
// shown as a one-frame movie of the picture's size. Either spends from the
// load budget of the movie that asked, so loading does not widen its bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/characters.h"
#include "engine/load_budget.h"

namespace SWF::engine {

// Null with the reason in `why` when the bytes are neither, or pass a bound.
// A picture's movie takes `version`, the version of the movie that loads it.
std::shared_ptr<const MovieData> LoadedMovie(std::span<const uint8_t> bytes, LoadBudget& budget, uint8_t version,
                                             std::string& why);

}  // namespace SWF::engine
