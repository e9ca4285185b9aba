// The butterflies: a sprite each whose own six-frame timeline flaps the
// wings, flown by the root timeline along a figure-of-eight near a corner of
// the frame, always heading where it flies.
#include <cmath>

#include "skin_movie.h"

namespace skinmovie {
namespace {

using swfwriter::Fill;
using swfwriter::Path;
using swfwriter::Place;
using swfwriter::Rgba;

constexpr double kPi = 3.14159265358979323846;
// The shapes below are drawn about 22 pixels across; flown at this scale.
constexpr double kSize = 1.7;

// Wing pairs mirrored about the body (the y axis, head up), shaded from the
// body outwards.
uint16_t Wings(swfwriter::Writer& w, double y, double rx, double ry, Rgba inner, Rgba outer) {
  Fill fill;
  fill.kind = Fill::Kind::Radial;
  fill.stops = {{0, inner}, {140, outer}, {225, outer}, {255, {40, 20, 10, 255}}};
  // The gradient circle (819.2 pixels in radius at scale 1) reaches the wing tips.
  fill.scaleX = fill.scaleY = 2 * rx / 819.2;
  return w.Shape({Path::Ellipse(-rx, y, rx, ry), Path::Ellipse(rx, y, rx, ry)}, fill);
}

uint16_t Butterfly(swfwriter::Writer& w, Rgba inner, Rgba outer) {
  const uint16_t upper = Wings(w, -5, 11, 8, inner, outer);
  const uint16_t lower = Wings(w, 6, 8, 6, outer, inner);
  Fill body;
  body.color = {35, 25, 20, 255};
  const uint16_t trunk = w.Shape({Path::Ellipse(0, 0, 2.2, 11)}, body);

  w.BeginSprite();
  w.PlaceObject(1, {.id = lower});
  w.PlaceObject(2, {.id = upper});
  w.PlaceObject(3, {.id = trunk});
  // Seen from above, flapping wings narrow towards the body and open again.
  for (const double open : {1.0, 0.75, 0.4, 0.15, 0.4, 0.75}) {
    if (open != 1.0) {
      w.MoveObject(1, Place{.scaleX = open});
      w.MoveObject(2, Place{.scaleX = open});
    }
    w.ShowFrame();
  }
  return w.EndSprite();
}

// Where a butterfly is at `turn` (0..1 is one loop), and its heading.
void FlightAt(const Flight& f, double turn, double& x, double& y, double& heading) {
  const double t = 2 * kPi * (turn + f.phase);
  x = f.homeX + f.reachX * std::sin(t);
  y = f.homeY + f.reachY * std::sin(2 * t);
  const double dx = f.reachX * std::cos(t), dy = 2 * f.reachY * std::cos(2 * t);
  heading = std::atan2(dy, dx) * 180 / kPi;
}

Place PlaceAt(const Flight& f, int frame) {
  double x, y, heading;
  FlightAt(f, double(frame) / kLoopFrames, x, y, heading);
  // The head points up (-y): turn it a quarter further to face the heading.
  return {.x = x, .y = y, .scaleX = kSize, .scaleY = kSize, .rotation = heading + 90};
}

}  // namespace

std::vector<Flight> AddButterflies(swfwriter::Writer& w, int depth) {
  struct Kind {
    Rgba inner, outer;
    Flight flight;
  };
  const Kind kinds[] = {
      {{255, 200, 40, 255}, {230, 110, 20, 255}, {.homeX = 115, .homeY = 95, .reachX = 50, .reachY = 30, .phase = 0}},
      {{120, 200, 255, 255},
       {40, 80, 200, 255},
       {.homeX = 525, .homeY = 385, .reachX = 55, .reachY = 28, .phase = 0.3}},
      {{255, 240, 250, 255},
       {220, 90, 170, 255},
       {.homeX = 530, .homeY = 100, .reachX = 45, .reachY = 32, .phase = 0.6}},
  };
  std::vector<Flight> flights;
  for (const Kind& k : kinds) {
    const uint16_t sprite = Butterfly(w, k.inner, k.outer);
    Flight f = k.flight;
    f.depth = depth++;
    Place at = PlaceAt(f, 0);
    at.id = sprite;
    if (flights.empty()) at.name = kFollower;
    w.PlaceObject(f.depth, at);
    flights.push_back(f);
  }
  return flights;
}

void MoveButterflies(swfwriter::Writer& w, const std::vector<Flight>& flights, int frame) {
  for (const Flight& f : flights) w.MoveObject(f.depth, PlaceAt(f, frame));
}

}  // namespace skinmovie
