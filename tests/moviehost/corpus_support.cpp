/*
 * Finds a folder of SWF test movies and checks one movie against its PNG reference. Folder takes
 * an environment override or a path beside the source tree, and returns it only if it holds
 * classes.tsv, else an empty string. Check loads the movie, advances it by 10, requires the stage
 * size to match the reference, renders over the movie's background colour and compares every
 * channel byte, allowing a difference of up to 3.
 */
#include "corpus_support.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "moviehost/movie.h"
#include "platform/image_codec.h"

namespace corpus {

std::string Folder() {
  const char* env = std::getenv("LUMETTO_SWF_CORPUS");
  const std::string folder = env && *env ? env : std::string(LUMETTO_SOURCE_DIR) + "/../shared/swf-corpus";
  struct stat st;
  return stat((folder + "/classes.tsv").c_str(), &st) == 0 ? folder : "";
}

Outcome Check(const std::string& folder, const std::string& name) {
  std::string error;
  auto movie = SWF::Movie::LoadFile(folder + "/" + name, &error);
  if (!movie) return {false, "load failed: " + error};
  platform::Image reference;
  if (!platform::DecodeImageFile(folder + "/" + name + ".png", reference)) return {false, "no reference"};
  movie->Advance(10);
  const int w = int(movie->StageWidth()), h = int(movie->StageHeight());
  if (w != reference.width || h != reference.height)
    return {false, "size " + std::to_string(w) + "x" + std::to_string(h) + " against " +
                       std::to_string(reference.width) + "x" + std::to_string(reference.height)};
  const uint32_t bg = movie->BackgroundColor();
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    // The colour's low byte goes to channel 0, the next byte to channel 1 and the third to channel
    // 2, with alpha 255.
    pixels[i] = uint8_t(bg), pixels[i + 1] = uint8_t(bg >> 8), pixels[i + 2] = uint8_t(bg >> 16), pixels[i + 3] = 255;
  }
  movie->Render(pixels.data(), w, h, size_t(w) * 4);
  // LUMETTO_CORPUS_DUMP=folder keeps our picture of every movie, to look at beside the reference.
  if (const char* dump = std::getenv("LUMETTO_CORPUS_DUMP"); dump && *dump)
    (void)platform::EncodeImageFile(platform::ImageFormat::Png, std::string(dump) + "/" + name + ".png", pixels.data(),
                                    w, h, size_t(w) * 4);
  int worst = 0;
  size_t bad = 0, first = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const int d = std::abs(int(pixels[i]) - int(reference.pixels[i]));
    if (d > 3) {
      // first is a pixel index: channel byte 4 * (2w + 5) + 1 gives 2w + 5, reported as (5, 2).
      if (!bad) first = i / 4;
      ++bad;
    }
    worst = std::max(worst, d);
  }
  if (!bad) return {true, ""};
  return {false, std::to_string(bad) + " channels off, worst " + std::to_string(worst) + ", first at (" +
                     std::to_string(first % w) + "," + std::to_string(first / w) + ")"};
}

}  // namespace corpus
