/*
 * Paints the shipped skins' pictures pixel by pixel. Each picture hands Paint a closure that maps
 * (x, y) to an RGB colour in 0..1, and Paint clamps, rounds and stores that colour as opaque BGRA.
 * Inside a closure, layers stack by order: each later Mix or assignment covers what came before,
 * and Ridge curves split each column into sky and hills. The spots, stars and firs are drawn from
 * a fixed seed before painting begins.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>

#include "art_random.h"

namespace skinart {
namespace {

struct Colour {
  float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
  // Clamping t lets a ramp stop at its far colour instead of overshooting it, e.g. the tree
  // shading more than 40 pixels below its ridge.
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Smoothstep: 0 up to edge0, 1 from edge1 on, and an S-curve between; e.g. edges 40 and 43 at x 41
// give t of 1/3 and a result of about 0.26.
float Smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

template <typename Shade>
Picture Paint(Shade shade) {
  Picture pixels(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Colour c = shade(float(x), float(y));
      uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
      // Adding 0.5 rounds to the nearest value, e.g. 0.5 becomes 128 rather than 127.
      p[0] = uint8_t(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
      p[1] = uint8_t(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
      p[2] = uint8_t(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
      p[3] = 255;
    }
  }
  return pixels;
}

// A ridge line across the picture: its height at x from a few sine waves.
float Ridge(float x, float base, float a1, float f1, float a2, float f2, float phase) {
  return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + 2.1f * phase);
}

}  // namespace

Picture Meadow() {
  struct Spot {
    float x, y, r, strength;
  };
  ArtRandom random(19700101u);
  std::vector<Spot> spots;
  for (int i = 0; i < 24; ++i)
    spots.push_back({random.NextFloat(0, kWidth), random.NextFloat(0, kHeight * 0.75f), random.NextFloat(10, 34),
                     random.NextFloat(0.15f, 0.4f)});

  return Paint([&](float x, float y) {
    const Colour sky_top{0.55f, 0.78f, 0.95f}, sky_low{0.88f, 0.95f, 0.93f};
    Colour c = Mix(sky_top, sky_low, y / (kHeight * 0.55f));
    // Far trees, then the meadow rising towards the viewer.
    const float trees = Ridge(x, kHeight * 0.50f, 10, 0.031f, 6, 0.083f, 0.4f);
    if (y > trees) c = Mix({0.33f, 0.55f, 0.36f}, {0.25f, 0.45f, 0.28f}, (y - trees) / 40);
    const float meadow = Ridge(x, kHeight * 0.58f, 14, 0.009f, 5, 0.041f, 1.3f);
    if (y > meadow) {
      // depth runs from 0 at the meadow's edge to nearly 1 at the bottom row, so the green ramp
      // and the grass stripes both strengthen towards the viewer.
      const float depth = (y - meadow) / (kHeight - meadow);
      c = Mix({0.62f, 0.80f, 0.35f}, {0.30f, 0.58f, 0.20f}, depth);
      // Blades of grass: fine vertical stripes that grow stronger near the bottom.
      const float blades = 0.5f + 0.5f * std::sin(x * 0.9f + std::sin(x * 0.13f) * 3);
      c = Mix(c, {0.20f, 0.42f, 0.14f}, blades * depth * 0.35f);
    }
    // Spots of sunlight, as seen through leaves out of focus.
    for (const Spot& s : spots) {
      const float d = std::hypot(x - s.x, y - s.y);
      // Full strength within 80% of the radius, fading to nothing at the radius itself; e.g. with
      // r 20 it stays full to 16 pixels and is gone at 20.
      c = Mix(c, {1.0f, 0.98f, 0.85f}, s.strength * (1 - Smooth(s.r * 0.8f, s.r, d)));
    }
    return c;
  });
}

Picture Sunset() {
  const float sun_x = kWidth * 0.62f, sun_y = kHeight * 0.56f;
  return Paint([&](float x, float y) {
    Colour c = y < kHeight * 0.35f
                   ? Mix({0.28f, 0.22f, 0.52f}, {0.86f, 0.42f, 0.45f}, y / (kHeight * 0.35f))
                   : Mix({0.86f, 0.42f, 0.45f}, {1.0f, 0.74f, 0.38f}, (y - kHeight * 0.35f) / (kHeight * 0.3f));
    const float d = std::hypot(x - sun_x, y - sun_y);
    c = Mix(c, {1.0f, 0.86f, 0.55f}, 0.6f * (1 - Smooth(30, 150, d)));  // the glow
    // Drawn after the glow so the disc lies on top of it, with its edge softened between 40 and 43
    // pixels.
    c = Mix(c, {1.0f, 0.95f, 0.78f}, 1 - Smooth(40, 43, d));            // the disc
    // Thin bands of cloud across the glow.
    const float band = std::fabs(y - (kHeight * 0.30f + 18 * std::sin(x * 0.006f)));
    c = Mix(c, {0.98f, 0.62f, 0.55f}, 0.5f * (1 - Smooth(2, 9, band)));
    const float far = Ridge(x, kHeight * 0.60f, 22, 0.011f, 8, 0.037f, 0.7f);
    if (y > far) c = Mix({0.45f, 0.25f, 0.42f}, {0.38f, 0.21f, 0.38f}, (y - far) / 60);
    const float near = Ridge(x, kHeight * 0.74f, 30, 0.007f, 10, 0.029f, 2.2f);
    if (y > near) c = Mix({0.20f, 0.12f, 0.24f}, {0.10f, 0.06f, 0.14f}, (y - near) / 90);
    return c;
  });
}

Picture WinterNight() {
  struct Star {
    float x, y, r;
  };
  struct Fir {
    float x, base, height;
  };
  ArtRandom random(19700101u);
  std::vector<Star> stars;
  for (int i = 0; i < 90; ++i)
    stars.push_back({random.NextFloat(0, kWidth), random.NextFloat(0, kHeight * 0.55f), random.NextFloat(0.6f, 1.6f)});
  std::vector<Fir> firs;
  for (int i = 0; i < 9; ++i) {
    const float x = random.NextFloat(20, kWidth - 20);
    // Each fir stands 6 pixels below the far ridge, using the same Ridge arguments as the hill
    // line painted later.
    firs.push_back({x, Ridge(x, kHeight * 0.66f, 18, 0.010f, 6, 0.043f, 0.9f) + 6, random.NextFloat(40, 85)});
  }
  return Paint([&](float x, float y) {
    Colour c = Mix({0.04f, 0.07f, 0.20f}, {0.20f, 0.32f, 0.55f}, y / (kHeight * 0.65f));
    for (const Star& s : stars)
      c = Mix(c, {1.0f, 1.0f, 0.95f}, 1 - Smooth(s.r * 0.5f, s.r, std::hypot(x - s.x, y - s.y)));
    const float far = Ridge(x, kHeight * 0.66f, 18, 0.010f, 6, 0.043f, 0.9f);
    if (y > far) c = Mix({0.72f, 0.80f, 0.92f}, {0.55f, 0.64f, 0.82f}, (y - far) / 70);
    for (const Fir& f : firs) {
      // A narrow triangle from its base on the far hills.
      const float up = f.base - y;
      // The half-width shrinks with height to zero at the tip; e.g. a 60-pixel fir, 40 pixels up,
      // reaches 5.6 pixels either side.
      if (up > 0 && up < f.height && std::fabs(x - f.x) < (f.height - up) * 0.28f) c = {0.06f, 0.16f, 0.17f};
    }
    // Painted after the firs, so the near snow hides any part of them below its line.
    const float near = Ridge(x, kHeight * 0.80f, 16, 0.006f, 5, 0.031f, 2.6f);
    if (y > near) c = Mix({0.90f, 0.94f, 1.0f}, {0.66f, 0.74f, 0.90f}, (y - near) / (kHeight - near));
    return c;
  });
}

}  // namespace skinart
