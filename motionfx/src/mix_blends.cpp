#include "mix_blends.h"

#include <algorithm>
#include <cstring>

namespace motionfx {

void BlendMovie(uint8_t* out, int width, int height, int bpp, const uint8_t* snapshot, bool flip,
                const uint8_t* mask) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = snapshot + size_t(flip ? height - 1 - y : y) * width * 4;
    uint8_t* o = out + size_t(y) * width * bpp;
    const uint8_t* m = mask ? mask + size_t(y) * width : nullptr;
    for (int x = 0; x < width; ++x, s += 4, o += bpp) {
      const unsigned alpha = s[3];
      if (!m) {
        if (alpha < 1) continue;
        for (int c = 0; c < 3; ++c) o[c] = uint8_t((o[c] * (255 - alpha) + s[c] * 255u) / 255);
      } else {
        const unsigned a = alpha * m[x];
        if (a < 1) continue;
        for (int c = 0; c < 3; ++c) o[c] = uint8_t((o[c] * (65025 - a) + s[c] * m[x] * 255u) / 65025);
      }
    }
  }
}

void BlendImage(uint8_t* out, int width, int height, int bpp, const uint8_t* image, const uint8_t* mask) {
  const size_t pixels = size_t(width) * height;
  const uint8_t* p = image;
  uint8_t* o = out;
  for (size_t i = 0; i < pixels; ++i, p += 4, o += bpp) {
    const unsigned alpha = p[3];
    if (!mask) {
      if (alpha == 0) continue;
      for (int c = 0; c < 3; ++c) o[c] = uint8_t((p[c] * alpha + o[c] * (255 - alpha)) / 255);
    } else {
      const unsigned a = alpha * mask[i];
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c) o[c] = uint8_t((p[c] * a + o[c] * (65025 - a)) / 65025);
    }
  }
}

void BlendMask(uint8_t* out, const uint8_t* source, int width, int height, int bpp, const uint8_t* mask) {
  const size_t pixels = size_t(width) * height;
  for (size_t i = 0; i < pixels; ++i) {
    const unsigned m = mask[i];
    if (m == 0) continue;
    uint8_t* o = out + i * bpp;
    const uint8_t* s = source + i * bpp;
    for (int c = 0; c < 3; ++c) o[c] = uint8_t(((255 - m) * o[c] + m * s[c]) / 255);
  }
}

void Spread(uint8_t* image, int width, int height) {
  auto raise = [](uint8_t& target, int value) {
    if (target < value) target = uint8_t(value);
  };
  for (int y = 0; y < height; ++y) {
    uint8_t* row = image + size_t(y) * width;
    uint8_t* below = y + 1 < height ? row + width : nullptr;
    for (int x = 0; x < width; ++x) {
      const int v = row[x];
      if (v <= 5) continue;
      if (x + 1 < width) raise(row[x + 1], v - 5);
      if (!below) continue;
      raise(below[x], v - 5);
      if (v > 7) {
        if (x > 0) raise(below[x - 1], v - 7);
        if (x + 1 < width) raise(below[x + 1], v - 7);
      }
    }
  }
  for (int y = height - 1; y >= 0; --y) {
    uint8_t* row = image + size_t(y) * width;
    uint8_t* up = y > 0 ? row - width : nullptr;
    for (int x = width - 1; x >= 0; --x) {
      const int v = row[x];
      if (v <= 5) continue;
      if (x > 0) raise(row[x - 1], v - 5);
      if (!up) continue;
      raise(up[x], v - 5);
      if (v > 7) {
        if (x > 0) raise(up[x - 1], v - 7);
        if (x + 1 < width) raise(up[x + 1], v - 7);
      }
    }
  }
}

void SoftEdges(uint8_t* mask, int width, int height, int internal_width, int external_width, uint8_t* scratch) {
  const int inner = std::min(5 * internal_width, 255), outer = std::min(5 * external_width, 255);
  const int ramp = inner + outer;
  const size_t pixels = size_t(width) * height;
  if (external_width) {
    std::memcpy(scratch, mask, pixels);
    Spread(scratch, width, height);
    for (size_t i = 0; i < pixels; ++i)
      if (mask[i] < 255 && scratch[i] > 255 - outer) mask[i] = uint8_t((scratch[i] - (255 - outer)) * 255 / ramp);
  }
  if (internal_width) {
    for (size_t i = 0; i < pixels; ++i) scratch[i] = mask[i] < 255 ? 255 : 0;
    Spread(scratch, width, height);
    for (size_t i = 0; i < pixels; ++i)
      if (mask[i] == 255 && scratch[i] > 255 - inner)
        mask[i] = uint8_t(255 - (scratch[i] - (255 - inner)) * 255 / ramp);
  }
}

void RescaleNearest(const uint8_t* source, int source_width, int source_height, uint8_t* destination, int width,
                    int height) {
  if (source_width == width && source_height == height) {
    std::memcpy(destination, source, size_t(width) * height * 4);
    return;
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = source + size_t(int64_t(y) * source_height / height) * source_width * 4;
    uint8_t* out = destination + size_t(y) * width * 4;
    for (int x = 0; x < width; ++x) std::memcpy(out + size_t(x) * 4, row + size_t(int64_t(x) * source_width / width) * 4, 4);
  }
}

}  // namespace motionfx
