// Builds the movie's definitions and timelines from its tags.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/characters.h"
#include "engine/load_budget.h"

namespace SWF::engine {

// Nothing when the file is not a movie or passes a bound of `budget`; tags
// that do not parse are left out and the movie goes on without them.
std::unique_ptr<MovieData> LoadMovieData(std::span<const uint8_t> file, LoadBudget& budget, std::string* error);

}  // namespace SWF::engine
