#include "skin_movie.h"

namespace skinmovie {

std::vector<uint8_t> GreenLeafFrameWithButterflies() {
  swfwriter::Writer w(8, kWidth, kHeight, kFrameRate);
  // The movie's background colour only shows when a snapshot asks for an
  // opaque one; the skin lays the movie over the picture transparently.
  w.Background({255, 255, 255, 255});
  const int next = AddLeafFrame(w, 1);
  const auto flights = AddButterflies(w, next);
  w.Action(swfwriter::actions::Join({DefineFollow(), CallFollow()}));
  w.ShowFrame();
  for (int frame = 1; frame < kLoopFrames; ++frame) {
    MoveButterflies(w, flights, frame);
    w.Action(CallFollow());
    w.ShowFrame();
  }
  return w.Finish(true);
}

}  // namespace skinmovie
