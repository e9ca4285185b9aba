// The movie of the default skin, "green_leaf_frame_with_butterflies_foreground.swf":
// a frame of green leaves around the picture's border, transparent in the
// middle, with butterflies that flap their wings (a timeline of their own) and
// flutter about the frame on the root timeline; one of them follows the
// cursor instead.
#pragma once

#include <cstdint>
#include <vector>

#include "swf_writer.h"

namespace skinmovie {

constexpr double kWidth = 640, kHeight = 480, kFrameRate = 24;
// Frames of the root timeline: one loop of the butterflies' flight.
constexpr int kLoopFrames = 96;

// Places the leaf frame at `frameDepth`; returns the next free depth.
int AddLeafFrame(swfwriter::Writer& w, int frameDepth);

// The butterflies: placed at depths from `firstDepth` on in the current
// frame; MoveButterflies then sets where they are in frame `frame`.
struct Flight {
  int depth = 0;
  double homeX = 0, homeY = 0;    // the middle of its figure-of-eight
  double reachX = 0, reachY = 0;  // how far it strays from there
  double phase = 0;               // where on the figure it starts, in turns
};
std::vector<Flight> AddButterflies(swfwriter::Writer& w, int firstDepth);
void MoveButterflies(swfwriter::Writer& w, const std::vector<Flight>& flights, int frame);

// The first butterfly is named so, and follows the mouse once the script
// below runs: DefineFollow defines the function (on the first frame),
// CallFollow calls it (on every frame).
inline constexpr const char* kFollower = "follower";
std::vector<uint8_t> DefineFollow();
std::vector<uint8_t> CallFollow();

std::vector<uint8_t> GreenLeafFrameWithButterflies();

}  // namespace skinmovie
