// The same pictures on every build: the build-time art draws its scattered
// leaves, stars and flakes from a fixed linear congruential sequence.
#pragma once

#include <cstdint>

class ArtRandom {
 public:
  explicit ArtRandom(uint32_t start) : state_(start) {}

  double Next(double lo, double hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * double(state_ >> 8) / double(1u << 24);
  }
  float NextFloat(float lo, float hi) { return float(Next(lo, hi)); }

 private:
  uint32_t state_;
};
