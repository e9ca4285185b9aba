// Which source pixels make each target pixel along one axis, with integer
// weights (16-bit fixed point, 65535 for the whole). Built once per axis and
// scale, then reused for every row or column.
#pragma once

#include <cstdint>
#include <vector>

#include "pixkit/filter.h"

namespace APP_GUI::detail {

struct Contribution {
  int first = 0;        // first source index used
  int count = 0;        // source indices first .. first + count - 1
  uint32_t offset = 0;  // where this target's weights start in Contributions::weights
};

struct Contributions {
  std::vector<Contribution> targets;
  std::vector<uint32_t> weights;

  const uint32_t* WeightsOf(const Contribution& c) const { return weights.data() + c.offset; }
};

// Contributions for scaling `source_size` pixels to `target_size` with `filter`.
Contributions BuildContributions(int source_size, int target_size, const Filter& filter);

}  // namespace APP_GUI::detail
