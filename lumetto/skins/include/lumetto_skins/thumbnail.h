// Skin thumbnails: the three layers drawn small, one over the other, as the
// camera would mix them, with a stand-in picture where the person would be.
#pragma once

#include <memory>

#include "corekit/application.h"
#include "pixkit/argb_bitmap.h"
#include "pixkit/filter.h"

namespace lumetto {

class Skin;

// The "Thumbnail" settings of lumetto.cfg and the default picture, read
// once per library load.
struct ThumbnailSettings {
  unsigned width = 80, height = 60;
  std::unique_ptr<APP_GUI::Filter> filter;
  // Drawn for a skin layer without files; none when the resources lack it.
  std::unique_ptr<APP_GUI::ArgbBitmap> default_picture;

  static constexpr unsigned kDefaultPicture = 110;
  static ThumbnailSettings Read(APP_CFG::Application& application);
};

// The skin's layers drawn into a width x height picture (straight alpha):
// the background (white when it has no files), the skin layer (the default
// picture when it has no files), then the foreground; a layer's movie is
// taken at the layer's delay and stands before its image. Each picture is
// scaled to the whole thumbnail. Null when a file cannot be read.
std::unique_ptr<APP_GUI::ArgbBitmap> DrawThumbnail(const Skin& skin, const ThumbnailSettings& settings);

// Draws the thumbnail, writes it as PNG to the skin's thumbnail path and
// loads it back into the skin; 1 on success.
int MakeThumbnail(Skin& skin, const ThumbnailSettings& settings);

}  // namespace lumetto
