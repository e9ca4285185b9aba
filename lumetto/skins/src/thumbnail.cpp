// Thumbnails: each layer's picture scaled to the thumbnail and laid over the
// ones below it. The drawing happens in premultiplied alpha, as movie
// snapshots come, so scaling does not darken the edges of transparent parts.
#include "lumetto_skins/thumbnail.h"

#include <algorithm>
#include <cstring>

#include "lumetto/config_schema.h"
#include "lumetto_skins/skin.h"
#include "moviehost/flash.h"
#include "pixkit/bitmap.h"
#include "pixkit/resource_bitmaps.h"
#include "platform/utf.h"

namespace lumetto {

namespace {

// What SWF::MakeSnapshot is given: the time to load the movie and to take
// each snapshot, in milliseconds.
constexpr unsigned long kLoadTimeout = 10000;
constexpr unsigned long kSnapshotTimeout = 500;

// Multiplies each pixel's first three bytes by its fourth (alpha) over 255, rounded to nearest.
// For example, 200 at alpha 128 gives (25600 + 127) / 255 = 100. It walks Stride × Height bytes in
// steps of four.
void Premultiply(APP_GUI::ArgbBitmap& bitmap) {
  uint8_t* p = bitmap.Pixels();
  const size_t bytes = bitmap.Stride() * size_t(bitmap.Height());
  for (size_t i = 0; i < bytes; i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c) p[i + c] = uint8_t((p[i + c] * a + 127) / 255);
  }
}

// Reverses Premultiply. Alpha 0 leaves black, and the result is clamped to 255. The round trip can
// lose one step: 100 at alpha 128 gives (25500 + 64) / 128 = 199, not 200.
void Unpremultiply(APP_GUI::ArgbBitmap& bitmap) {
  uint8_t* p = bitmap.Pixels();
  const size_t bytes = bitmap.Stride() * size_t(bitmap.Height());
  for (size_t i = 0; i < bytes; i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c) p[i + c] = uint8_t(a ? std::min(255u, (p[i + c] * 255u + a / 2) / a) : 0);
  }
}

// Scales a premultiplied picture to the canvas and lays it over it.
bool DrawOver(APP_GUI::ArgbBitmap& canvas, const APP_GUI::ArgbBitmap& picture, const APP_GUI::Filter& filter) {
  APP_GUI::ArgbBitmap scaled(canvas.Width(), canvas.Height());
  // When scaling fails the canvas is left untouched, and the caller drops the whole thumbnail.
  if (!APP_GUI::Bitmap::Scale(picture, scaled, filter, 4)) return false;
  uint8_t* d = canvas.Pixels();
  const uint8_t* s = scaled.Pixels();
  const size_t bytes = canvas.Stride() * size_t(canvas.Height());
  // Source-over in premultiplied form, applied to all four bytes including alpha. An opaque source
  // pixel (alpha 255, keep 0) replaces the canvas pixel; a transparent one (alpha 0, keep 255)
  // leaves it as it was. The min guards against rounding past 255.
  for (size_t i = 0; i < bytes; i += 4) {
    const unsigned keep = 255u - s[i + 3];
    for (int c = 0; c < 4; ++c) d[i + c] = uint8_t(std::min(255u, s[i + c] + (d[i + c] * keep + 127) / 255));
  }
  return true;
}

bool DrawImage(APP_GUI::ArgbBitmap& canvas, const APP_CFG::CFileInfo& file, const APP_GUI::Filter& filter) {
  // Returns false when the file cannot be loaded, which stops the whole thumbnail.
  auto picture = APP_GUI::Bitmap::LoadFromFile(platform::ToUtf8(std::wstring(file.GetFilePath())));
  if (!picture) return false;
  Premultiply(*picture);
  return DrawOver(canvas, *picture, filter);
}

bool DrawMovie(APP_GUI::ArgbBitmap& canvas, const SkinLayer& layer, const APP_GUI::Filter& filter) {
  unsigned width = 0, height = 0;
  // The snapshot buffer is copied out and freed before drawing. It is already premultiplied, so
  // unlike DrawImage no Premultiply call is made.
  unsigned char* snapshot =
      SWF::MakeSnapshot(layer.movie.GetFilePath(), layer.delay, &width, &height, kLoadTimeout, kSnapshotTimeout);
  if (!snapshot) return false;
  std::vector<uint8_t> pixels(size_t(width) * height * 4);
  std::memcpy(pixels.data(), snapshot, pixels.size());
  SWF::FreeSnapshot(snapshot);
  const APP_GUI::ArgbBitmap picture(int(width), int(height), std::move(pixels), APP_GUI::RawFormat::MemoryBmp);
  return DrawOver(canvas, picture, filter);
}

}  // namespace

// Each value falls back to its config default when the key is missing. The default picture is
// loaded only when a resource library is set; otherwise it stays empty.
ThumbnailSettings ThumbnailSettings::Read(APP_CFG::Application& application) {
  ThumbnailSettings settings;
  const APP_CFG::IniFile& file = application.GetConfigurationFile();
  settings.width = file.GetUInt(config::kThumbnail, config::kWidth, config::kThumbnailWidth);
  settings.height = file.GetUInt(config::kThumbnail, config::kHeight, config::kThumbnailHeight);
  settings.filter =
      APP_GUI::CreateFilter(file.GetUInt(config::kThumbnail, config::kFilter, config::kThumbnailFilter),
                            file.GetDouble(config::kThumbnail, config::kFactor, config::kThumbnailFactor));
  if (application.HasResources())
    settings.default_picture = APP_GUI::Bitmap::Load(application.GetResources(), kDefaultPicture, L"PNG");
  return settings;
}

std::unique_ptr<APP_GUI::ArgbBitmap> DrawThumbnail(const Skin& skin, const ThumbnailSettings& settings) {
  // A zero size gives no thumbnail, so MakeThumbnail returns 0.
  if (settings.width == 0 || settings.height == 0) return nullptr;
  // The fallback filter is built only when the settings hold none, with the same defaults that
  // Read uses, and it lives until return.
  const auto fallback =
      settings.filter ? nullptr : APP_GUI::CreateFilter(config::kThumbnailFilter, config::kThumbnailFactor);
  const APP_GUI::Filter& filter = settings.filter ? *settings.filter : *fallback;
  auto canvas = std::make_unique<APP_GUI::ArgbBitmap>(int(settings.width), int(settings.height));

  const SkinLayer& background = skin.Layer(kBackgroundLayer);
  // A background with both an image and a movie gets the movie drawn over the image. With neither,
  // every byte is set to 0xFF: opaque white, which is valid premultiplied.
  if (background.HasImage() && !DrawImage(*canvas, background.image, filter)) return nullptr;
  if (background.HasMovie() && !DrawMovie(*canvas, background, filter)) return nullptr;
  if (!background.HasImage() && !background.HasMovie())
    std::fill_n(canvas->Pixels(), canvas->Stride() * settings.height, 0xFF);

  const SkinLayer& skin_layer = skin.Layer(kSkinLayer);
  // A movie wins over an image. With neither, the default picture is drawn from a clone, so
  // premultiplying leaves the shared one unchanged.
  if (skin_layer.HasMovie()) {
    if (!DrawMovie(*canvas, skin_layer, filter)) return nullptr;
  } else if (skin_layer.HasImage()) {
    if (!DrawImage(*canvas, skin_layer.image, filter)) return nullptr;
  } else if (settings.default_picture) {
    const auto person = APP_GUI::Bitmap::Clone(*settings.default_picture);
    Premultiply(*person);
    if (!DrawOver(*canvas, *person, filter)) return nullptr;
  }

  const SkinLayer& foreground = skin.Layer(kForegroundLayer);
  if (foreground.HasMovie()) {
    if (!DrawMovie(*canvas, foreground, filter)) return nullptr;
  } else if (foreground.HasImage()) {
    if (!DrawImage(*canvas, foreground.image, filter)) return nullptr;
  }
  // Converted back to straight alpha for saving as PNG.
  Unpremultiply(*canvas);
  return canvas;
}

int MakeThumbnail(Skin& skin, const ThumbnailSettings& settings) {
  const auto picture = DrawThumbnail(skin, settings);
  // Returns 0 when drawing or saving fails; otherwise returns whatever the skin's LoadThumbnail
  // returns for the file just written.
  if (!picture || !APP_GUI::Bitmap::Save(*picture, platform::ToUtf8(skin.ThumbnailPath()), "image/png")) return 0;
  return skin.LoadThumbnail();
}

}  // namespace lumetto
