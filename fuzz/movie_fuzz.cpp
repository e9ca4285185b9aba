// libFuzzer target: movie bytes in; loaded by the engine, played a few frames
// with the mouse somewhere, and drawn small, so the tag parser, the timelines,
// the script subset and the renderer all see hostile input. The first byte
// picks the mouse position and how far to play.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "moviehost/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto movie = SWF::Movie::Load(std::span(data + 1, size - 1));
  if (!movie) return 0;
  movie->SetMouse(data[0] & 0x0F, data[0] >> 4);
  std::vector<uint8_t> pixels(48 * 36 * 4);
  movie->Render(pixels.data(), 48, 36, 48 * 4);
  movie->Advance(1 + (data[0] & 3));
  movie->GotoFrame(data[0] % 5);
  movie->Advance();
  movie->Render(pixels.data(), 48, 36, 48 * 4);
  (void)movie->RootWidth();
  (void)movie->RootHeight();
  return 0;
}
