/*
 * Draws the application icon from shapes, without a picture file. Sample gives the premultiplied
 * colour at a point of the unit square by stacking shapes over a rounded green-to-teal tile.
 * DrawIcon averages a 4 by 4 grid of samples for each pixel and writes the result as
 * straight-alpha bytes.
 */
#include "icon_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

Rgba Solid(uint32_t rgb, float alpha = 1) {
  return {float((rgb >> 16) & 0xFF) / 255 * alpha, float((rgb >> 8) & 0xFF) / 255 * alpha,
          float(rgb & 0xFF) / 255 * alpha, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Premultiplied source-over: the top colour plus whatever its coverage lets through of the colour
// beneath.
Rgba Over(Rgba under, Rgba top) {
  const float k = 1 - top.a;
  return {top.r + under.r * k, top.g + under.g * k, top.b + under.b * k, top.a + under.a * k};
}

float Distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

// Signed distance to a square of half side `half` with corners rounded by `radius`.
float RoundedSquare(float x, float y, float half, float radius) {
  // The square is centred on (0.5, 0.5), and the distance is negative inside. At the centre qx =
  // qy = -0.26, giving -0.26 - 0.2 = -0.46, the distance to the edge.
  const float qx = std::abs(x - 0.5f) - half + radius, qy = std::abs(y - 0.5f) - half + radius;
  return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
}

// The colour at one point of the unit square.
Rgba Sample(float x, float y) {
  Rgba c;
  // Outside the tile a point stays fully transparent; inside, the gradient spans the tile's
  // height, from 0.04 to 0.96.
  if (RoundedSquare(x, y, 0.46f, 0.2f) > 0) return c;
  c = Mix(Solid(0x3DBE6A), Solid(0x137A72), std::clamp((y - 0.04f) / 0.92f, 0.f, 1.f));

  // The leaf: where two discs overlap, leaning towards the upper right.
  if (Distance(x, y, 0.64f, 0.16f) < 0.17f && Distance(x, y, 0.84f, 0.36f) < 0.17f) c = Over(c, Solid(0xB4E86A));

  const float d = Distance(x, y, 0.47f, 0.54f);
  if (d < 0.30f) c = Over(c, Solid(0xF2F7F4));
  if (d < 0.235f) c = Over(c, Mix(Solid(0x2C7F86), Solid(0x0E2A33), d / 0.235f));
  if (d < 0.09f) c = Over(c, Solid(0x3FC79A));
  if (Distance(x, y, 0.40f, 0.46f) < 0.05f) c = Over(c, Solid(0xFFFFFF, 0.85f));
  return c;
}

}  // namespace

platform::Image DrawIcon(int size) {
  constexpr int kGrid = 4;  // samples per pixel side, for smooth edges
  platform::Image image;
  image.width = image.height = size;
  image.pixels.resize(size_t(size) * size_t(size) * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgba sum;
      for (int sy = 0; sy < kGrid; ++sy)
        for (int sx = 0; sx < kGrid; ++sx) {
          const Rgba s = Sample((float(px) + (float(sx) + 0.5f) / kGrid) / float(size),
                                (float(py) + (float(sy) + 0.5f) / kGrid) / float(size));
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
        }
      // a is the pixel's coverage. Dividing each summed channel by the summed alpha undoes the
      // premultiplying, and a pixel with no coverage gets zero colour.
      const float a = sum.a / (kGrid * kGrid);
      const auto channel = [&](float premultiplied) {
        return uint8_t(a > 0 ? std::lround(std::clamp(premultiplied / sum.a, 0.f, 1.f) * 255) : 0);
      };
      uint8_t* out = &image.pixels[(size_t(py) * size_t(size) + size_t(px)) * 4];
      // Bytes are written in blue, green, red, alpha order.
      out[0] = channel(sum.b), out[1] = channel(sum.g), out[2] = channel(sum.r), out[3] = uint8_t(std::lround(a * 255));
    }
  }
  return image;
}
