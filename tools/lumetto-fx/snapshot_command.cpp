// lumetto-fx snapshot: one picture of a movie after some frames, as PNG.
#include <algorithm>
#include <vector>

#include "commands.h"
#include "moviehost/movie.h"
#include "platform/image_codec.h"

namespace fx {

int RunSnapshot(const Options& o) {
  std::string error;
  const std::string& path = o.files.front();
  auto movie = SWF::Movie::LoadFile(path, &error);
  if (!movie) return Fail(path + ": " + error);
  if (o.cursor) movie->SetMouse(o.cursor->first, o.cursor->second);
  movie->Advance(o.advance);
  // A stage larger than any snapshot is drawn scaled down to one.
  const int w = o.width ? o.width : int(movie->SnapshotWidth());
  const int h = o.height ? o.height : int(movie->SnapshotHeight());
  if (w <= 0 || h <= 0) return Fail(path + ": the stage is empty; give --size");

  std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
  if (o.opaque) {
    const uint32_t bg = movie->BackgroundColor();
    for (size_t i = 0; i < pixels.size(); i += 4)
      pixels[i] = uint8_t(bg), pixels[i + 1] = uint8_t(bg >> 8), pixels[i + 2] = uint8_t(bg >> 16), pixels[i + 3] = 255;
  }
  if (!movie->Render(pixels.data(), w, h, size_t(w) * 4)) return Fail(path + ": could not draw the movie");
  // The movie draws premultiplied; the PNG codec takes straight alpha.
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned a = pixels[i + 3];
    for (int c = 0; c < 3; ++c) pixels[i + c] = uint8_t(a ? std::min(255u, (pixels[i + c] * 255u + a / 2) / a) : 0);
  }
  if (!platform::EncodeImageFile(platform::ImageFormat::Png, o.out, pixels.data(), w, h, size_t(w) * 4, &error))
    return Fail(o.out + ": " + error);
  return 0;
}

}  // namespace fx
