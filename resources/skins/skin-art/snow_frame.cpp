// The snowfall skin's movie: a frosted band around the picture with icicles
// along the top, transparent in the middle, and snowflakes that drift down
// across the whole picture in a loop of 96 frames.
#include <cmath>

#include "art_random.h"
#include "pictures.h"
#include "swf_writer.h"

namespace skinart {
namespace {

using swfwriter::Fill;
using swfwriter::Path;
using swfwriter::Rgba;

constexpr double kPi = 3.14159265358979323846;
constexpr int kLoopFrames = 96;
constexpr double kBand = 22;

Fill Solid(Rgba c) {
  Fill fill;
  fill.color = c;
  return fill;
}

// Four bands of `width` along the border, `inset` pixels in from it.
std::vector<Path> Border(double inset, double width) {
  const double w = kWidth - 2 * inset, h = kHeight - 2 * inset;
  return {Path::Rect(inset, inset, w, width), Path::Rect(inset, kHeight - inset - width, w, width),
          Path::Rect(inset, inset + width, width, h - 2 * width),
          Path::Rect(kWidth - inset - width, inset + width, width, h - 2 * width)};
}

struct Flake {
  int depth;
  double x, y, sway, phase;
  int laps;  // how many times it falls the whole height in one loop
};

}  // namespace

std::vector<uint8_t> SnowFrameMovie() {
  swfwriter::Writer w(8, kWidth, kHeight, 24);
  w.Background({255, 255, 255, 255});
  ArtRandom random(20261213u);
  int depth = 1;
  // One shape per band, so the overlapping corners do not cancel out.
  for (const Path& band : Border(0, kBand))
    w.PlaceObject(depth++, {.id = w.Shape({band}, Solid({196, 220, 244, 235}))});
  for (const Path& band : Border(kBand, 10))
    w.PlaceObject(depth++, {.id = w.Shape({band}, Solid({236, 244, 255, 150}))});

  // Icicles hanging from the top band.
  std::vector<Path> icicles;
  for (double x = kBand + 4; x < kWidth - kBand - 12; x += random.Next(14, 30)) {
    const double width = random.Next(6, 12), length = random.Next(12, 42);
    Path icicle;
    icicle.startX = x, icicle.startY = kBand;
    icicle.LineTo(x + width, kBand).LineTo(x + width * 0.5, kBand + length).LineTo(x, kBand);
    icicles.push_back(icicle);
  }
  w.PlaceObject(depth++, {.id = w.Shape(icicles, Solid({232, 244, 255, 230}), {{1, {150, 186, 222, 255}}})});

  // A soft flake: white in the middle, fading out at its rim.
  Fill glow;
  glow.kind = Fill::Kind::Radial;
  glow.stops = {{0, {255, 255, 255, 255}}, {150, {250, 252, 255, 220}}, {255, {235, 244, 255, 0}}};
  glow.scaleX = glow.scaleY = 6 / 819.2;
  const uint16_t flake = w.Shape({Path::Ellipse(0, 0, 6, 6)}, glow);
  std::vector<Flake> flakes;
  for (int i = 0; i < 60; ++i) {
    Flake f{depth++,           random.Next(0, kWidth),    random.Next(0, kHeight), random.Next(6, 20),
            random.Next(0, 1), 1 + int(random.Next(0, 2))};
    flakes.push_back(f);
  }
  for (int frame = 0; frame < kLoopFrames; ++frame) {
    for (const Flake& f : flakes) {
      const double t = double(frame) / kLoopFrames;
      const double y = std::fmod(f.y + t * f.laps * (kHeight + 20), kHeight + 20) - 10;
      const double x = f.x + f.sway * std::sin(2 * kPi * (t * f.laps + f.phase));
      const double scale = 0.6 + 0.2 * f.laps;
      if (frame == 0) {
        w.PlaceObject(f.depth, {.id = flake, .x = x, .y = y, .scaleX = scale, .scaleY = scale});
      } else {
        w.MoveObject(f.depth, {.id = flake, .x = x, .y = y, .scaleX = scale, .scaleY = scale});
      }
    }
    w.ShowFrame();
  }
  return w.Finish(true);
}

}  // namespace skinart
