/*
 * Decides from the first three bytes whether loaded bytes are a movie file. A movie goes through
 * LoadMovieData. Anything else is tried as a picture and wrapped in a one-frame movie that places
 * a shape, filled with the bitmap, at depth 1. Both paths charge the caller's LoadBudget.
 */
#include "engine/loaded_movie.h"

#include "engine/bitmap_decoder.h"
#include "engine/bitmap_shape.h"
#include "engine/loader.h"
#include "format/limits.h"

namespace SWF::engine {
namespace {

bool IsMovie(std::span<const uint8_t> b) {
  // Only the signature is checked: 'F', 'C' or 'Z' followed by "WS". Fewer than three bytes count
  // as not a movie.
  return b.size() >= 3 && (b[0] == 'F' || b[0] == 'C' || b[0] == 'Z') && b[1] == 'W' && b[2] == 'S';
}

std::shared_ptr<const MovieData> PictureMovie(std::span<const uint8_t> bytes, LoadBudget& budget, uint8_t version,
                                              std::string& why) {
  format::BitmapTag tag;
  tag.kind = format::BitmapTag::Kind::Jpeg;
  tag.image = bytes;
  std::optional<Bitmap> bitmap;
  try {
    // A LimitError from decoding becomes the reason in `why`. A null result, or one with no
    // pixels, means the bytes are no picture.
    bitmap = DecodeBitmap(tag, {}, budget);
  } catch (const format::LimitError& e) {
    why = e.what();
    return nullptr;
  }
  if (!bitmap || bitmap->pixels.empty()) {
    why = "it is neither a movie nor a JPEG or PNG picture";
    return nullptr;
  }
  constexpr uint16_t kPicture = 1, kShape = 2;
  auto movie = std::make_shared<MovieData>();
  movie->version = version;
  const int w = bitmap->width, h = bitmap->height;
  // Pixel sizes are multiplied by 20, so a 100×50 picture gives a stage from 0 to 2000 across and
  // 0 to 1000 down.
  movie->stage = {0, w * 20, 0, h * 20};
  Drawing d;
  DrawBitmapRect(d, kPicture, w, h, false);
  movie->characters[kPicture] = std::make_shared<const Character>(std::move(*bitmap));
  movie->characters[kShape] = std::make_shared<const Character>(ShapeCharacter{movie->stage, d.Shape(), d.Geometry()});
  format::PlaceTag place;
  place.depth = 1;
  place.characterId = kShape;
  movie->root.frames.emplace_back();
  movie->root.frames[0].tags.emplace_back(std::move(place));
  return movie;
}

}  // namespace

std::shared_ptr<const MovieData> LoadedMovie(std::span<const uint8_t> bytes, LoadBudget& budget, uint8_t version,
                                             std::string& why) {
  if (!IsMovie(bytes)) return PictureMovie(bytes, budget, version, why);
  auto movie = LoadMovieData(bytes, budget, &why);
  // LoadMovieData may fail without filling `why`, so a general reason is set here and a null
  // result always comes with one.
  if (!movie && why.empty()) why = "it is not a movie the player can show";
  return movie;
}

}  // namespace SWF::engine
