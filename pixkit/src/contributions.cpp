#include "contributions.h"

#include <algorithm>
#include <cmath>

namespace APP_GUI::detail {

Contributions BuildContributions(int source_size, int target_size, const Filter& filter) {
  const double n = source_size;
  const double scale = double(target_size) / n;
  double support = filter.GetWidth();
  double argScale = 1.0;
  if (scale < 1.0) {
    // Shrinking stretches the kernel over 1 / scale source pixels.
    support /= scale;
    argScale = scale;
  }
  const double window = 2.0 * std::ceil(support) + 2.0;

  Contributions out;
  out.targets.resize(size_t(target_size));
  std::vector<double> values;
  for (int i = 0; i < target_size; ++i) {
    const double centre = i / scale;
    // Clamped as doubles so that odd widths (negative, huge, not a number)
    // still give indices inside the picture.
    double lo = std::floor(centre - support);
    double hi = std::ceil(centre + support);
    if (!(lo >= 0)) lo = 0;
    if (lo > n) lo = n;
    if (!(hi <= n - 1)) hi = n - 1;
    if (hi < -1) hi = -1;
    if (hi - lo + 1 > window) {
      if (lo < n) ++lo;
      else --hi;
    }
    const int left = int(lo), right = std::max(int(hi), left - 1);

    // Every positive kernel value in the range counts: stopping at the first
    // positive run would keep only a side lobe of kernels that have several
    // (Hamming wider than 1) and shift the picture.
    values.assign(size_t(right - left + 1), 0.0);
    int first = -1, last = -1;
    double sum = 0;
    for (int k = left; k <= right; ++k) {
      const double v = argScale * filter.Apply(argScale * (centre - k));
      if (!(v > 0) || !std::isfinite(v)) continue;
      values[size_t(k - left)] = v;
      if (first < 0) first = k;
      last = k;
      sum += v;
    }

    Contribution& c = out.targets[size_t(i)];
    c.offset = uint32_t(out.weights.size());
    if (first < 0) {
      // No kernel value is positive here (a kernel narrower than the target's
      // pixel spacing): take the nearest source pixel rather than black.
      double nearest = std::floor(centre + 0.5);
      if (!(nearest >= 0)) nearest = 0;
      if (nearest > n - 1) nearest = n - 1;
      c.first = int(nearest);
      c.count = 1;
      out.weights.push_back(65535);
      continue;
    }
    c.first = first;
    c.count = last - first + 1;
    for (int k = first; k <= last; ++k) out.weights.push_back(uint32_t(values[size_t(k - left)] / sum * 65535.0));
  }
  return out;
}

}  // namespace APP_GUI::detail
