// Fills paths the way the player covers pixels: each pixel row is sampled
// along fifteen level lines through the middles of its fifteenths, and on
// each line the spans inside the path count exactly, cut pixels by the part
// they cover. Edges through pixel corners split those pixels evenly, and
// level edges land on fifteenths of a pixel, as in the player's pictures.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace SWF::render {

// How many straight pieces follow a quadratic curve closer than the eye can
// tell (a twentieth of a pixel).
int QuadPieces(double x0, double y0, double cx, double cy, double x1, double y1);

class Coverage {
 public:
  // Starts a new path.
  void Clear() { edges_.clear(); }
  // A straight piece of the path, in device pixels.
  void Line(double x0, double y0, double x1, double y1);
  // A quadratic piece, cut into lines finer than the eye can tell.
  void Quad(double x0, double y0, double cx, double cy, double x1, double y1);
  // Paints the current source of `cr` through the path's coverage, inside
  // its clip; the path's contours must be closed. `additive` counts a
  // place the path winds round n times n times over (up to full cover), as
  // the player does with the outlines of lines.
  void Fill(cairo_t* cr, bool nonZero, bool additive = false);

 private:
  struct Edge {
    double x0, y0, x1, y1;  // from top to bottom
    int winding;            // +1 downwards as drawn, -1 upwards
  };
  struct Crossing {
    double x;
    int winding;
  };
  std::vector<Edge> edges_;
  std::vector<const Edge*> active_;
  std::vector<Crossing> crossings_;
  std::vector<float> partial_, runs_;  // per pixel of a row: cut parts, and starts minus ends of whole ones
  std::vector<uint8_t> mask_;
};

}  // namespace SWF::render
