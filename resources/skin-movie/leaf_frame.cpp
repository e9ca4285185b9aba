// The leaf frame: a dark green band along the border under two rows of
// leaves, the inner row leaning into the picture so its edge looks grown
// rather than cut.
#include <cstdint>

#include "art_random.h"
#include "skin_movie.h"

namespace skinmovie {
namespace {

using swfwriter::Fill;
using swfwriter::Path;
using swfwriter::Rgba;

constexpr double kBand = 26;  // the solid band's width

// A leaf 40 pixels long pointing along +x from its stalk at the origin,
// shaded from a dark base to a light tip. No outline: a stroke on each of
// the couple of hundred leaves would double the time a snapshot takes.
uint16_t LeafShape(swfwriter::Writer& w, Rgba base, Rgba tip) {
  Path leaf;
  leaf.CurveTo(20, -13, 40, 0).CurveTo(20, 13, 0, 0);
  Fill fill;
  fill.kind = Fill::Kind::Linear;
  fill.stops = {{0, base}, {255, tip}};
  fill.scaleX = fill.scaleY = 40 / 1638.4;
  fill.x = 20;
  return w.Shape({leaf}, fill);
}

// The point `s` pixels along the border, clockwise from the top left corner,
// `inset` pixels inside it, and the direction into the picture there.
void AlongBorder(double s, double inset, double& x, double& y, double& inward) {
  const double top = kWidth - 2 * inset, right = kHeight - 2 * inset;
  if (s < top) {
    x = inset + s, y = inset, inward = 90;
  } else if ((s -= top) < right) {
    x = kWidth - inset, y = inset + s, inward = 180;
  } else if ((s -= right) < top) {
    x = kWidth - inset - s, y = kHeight - inset, inward = 270;
  } else {
    s -= top;
    x = inset, y = kHeight - inset - s, inward = 0;
  }
}

}  // namespace

// The frame never changes: it is one sprite cached as a bitmap, so a
// snapshot composites one picture instead of filling every leaf.
int AddLeafFrame(swfwriter::Writer& w, int frameDepth) {
  Fill band;
  band.color = {28, 82, 34, 255};
  Path inner = Path::Rect(kBand, kBand, kWidth - 2 * kBand, kHeight - 2 * kBand);
  const uint16_t bandShape = w.Shape({Path::Rect(0, 0, kWidth, kHeight), inner}, band);
  const uint16_t leaves[] = {
      LeafShape(w, {34, 100, 38, 255}, {120, 190, 70, 255}),
      LeafShape(w, {25, 85, 40, 255}, {80, 160, 60, 255}),
      LeafShape(w, {50, 120, 30, 255}, {160, 210, 90, 255}),
  };
  // Shapes are defined outside the sprite; only its placements are inside.
  w.BeginSprite();
  int depth = 1;
  w.PlaceObject(depth++, {bandShape});
  ArtRandom random(20240611u);
  struct Row {
    double inset, spacing, lean, minScale, maxScale;
  };
  // The outer row covers the band's edge; the inner one reaches inwards.
  for (const Row row : {Row{10, 17, 80, 0.7, 1.0}, Row{kBand, 21, 45, 0.8, 1.25}}) {
    const double perimeter = 2 * (kWidth + kHeight - 4 * row.inset);
    for (double s = random.Next(0, row.spacing); s < perimeter; s += row.spacing * random.Next(0.8, 1.2)) {
      double x, y, inward;
      AlongBorder(s, row.inset, x, y, inward);
      const double scale = random.Next(row.minScale, row.maxScale);
      w.PlaceObject(depth++, {.id = leaves[int(random.Next(0, 2.999))],
                              .x = x + random.Next(-3, 3),
                              .y = y + random.Next(-3, 3),
                              .scaleX = scale,
                              .scaleY = scale * random.Next(0.85, 1.15),
                              .rotation = inward + random.Next(-row.lean, row.lean)});
    }
  }
  w.ShowFrame();
  w.PlaceObject(frameDepth, {.id = w.EndSprite(), .cacheAsBitmap = true});
  return frameDepth + 1;
}

}  // namespace skinmovie
