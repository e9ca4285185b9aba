// RenderMix, in order: skip while loading or stopped; check the frame; follow
// a size change; pick the cursor point; copy the camera frame; background
// picture and movie; soft edges; the person layer through the mask; the
// foreground.
#include "motionfx/layer_mixer.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "mix_blends.h"
#include "platform/image_codec.h"
#include "platform/report.h"
#include "platform/utf.h"

namespace {

// Passed to the player's Load; kFrameTimeout goes to the per-frame cursor and snapshot calls.
constexpr unsigned long kLoadTimeout = 10000;
constexpr unsigned long kFrameTimeout = 2000;

// The movie cursor walks around the main object's box, one side a frame, for
// every mixer in the process.
std::atomic<unsigned> boxWalk{0};

// Wraps a zero-terminated path field as a view, so fields compare by content rather than by
// pointer; the field must not be null.
std::u16string_view Field(const char16_t* field) { return {field, std::char_traits<char16_t>::length(field)}; }

// Fills a fixed 2048-byte buffer, so longer text is cut short by snprintf; the format may use up
// to two %s, and b defaults to empty.
std::string Format(const char* format, const std::string& a, const std::string& b = {}) {
  char text[2048];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

}  // namespace

// All three movie players share the one tick counter; GDI+ is launched here and shut down in the
// destructor, one pair for each mixer.
LayerMixer::LayerMixer(platform::TickCounter& movieTicks)
    : movies_{MovieLayer{SWF::Flash(movieTicks)}, MovieLayer{SWF::Flash(movieTicks)},
              MovieLayer{SWF::Flash(movieTicks)}} {
  SWF::LaunchGdiPlus();
}

// Every player is stopped under movieLock_ before GDI+ is shut down, so no snapshot taken under
// that lock can overlap the shutdown.
LayerMixer::~LayerMixer() {
  {
    std::lock_guard lock(movieLock_);
    for (auto& movie : movies_) movie.player.Stop(SWF::DEFAULT_TIMEOUT);
  }
  SWF::ShutdownGdiPlus();
}

MixParams LayerMixer::GetParams() const {
  std::lock_guard lock(paramsLock_);
  return params_;
}

// Returns a writable pointer into params_ without locking, so callers hold paramsLock_; LoadMovie
// may clear it through this pointer. Any layer other than background or foreground selects the
// skin.
char16_t* LayerMixer::MoviePath(int layer) {
  MixParams& p = params_;
  return layer == kBackground ? p.backgroundMovie : layer == kForeground ? p.foregroundMovie : p.skinMovie;
}

// Reads from the copy it is given, which lets SetParams compare old and new paths without the
// lock.
const char16_t* LayerMixer::ImagePath(const MixParams& p, int layer) const {
  return layer == kBackground ? p.backgroundImage : layer == kForeground ? p.foregroundImage : p.skinImage;
}

void LayerMixer::SetRowOrder(RowOrder order) {
  // exchange returns the previous order; an unchanged order leaves the cached rescales valid.
  if (rowOrder_.exchange(order) == order) return;
  std::lock_guard lock(paramsLock_);
  for (auto& image : images_) image.scaledWidth = image.scaledHeight = 0;  // rebuilt in the new order
}

// Image paths are compared by content and reloaded only when changed; LoadImage takes paramsLock_
// itself. Movies reload only while running, locking movieLock_ before paramsLock_, the same order
// that ReloadMovies and BlendMovieLayer (through GetParams) use.
void LayerMixer::SetParams(const MixParams& params) {
  MixParams old;
  {
    std::lock_guard lock(paramsLock_);
    old = params_;
    params_ = params;
  }
  for (int layer = 0; layer < 3; ++layer) {
    const char16_t* path = ImagePath(params, layer);
    if (Field(path) != Field(ImagePath(old, layer))) LoadImage(path, &images_[size_t(layer)]);
  }
  if (!running_) return;
  std::lock_guard lock(movieLock_);
  std::lock_guard paramsLock(paramsLock_);  // loading may clear a path field
  const char16_t* oldMovies[3] = {old.backgroundMovie, old.foregroundMovie, old.skinMovie};
  for (int layer = 0; layer < 3; ++layer) {
    if (Field(MoviePath(layer)) == Field(oldMovies[layer])) continue;
    movies_[size_t(layer)].loaded = LoadMovie(MoviePath(layer), &movies_[size_t(layer)].player) != 0;
  }
}

// A null or empty path marks the layer unloaded and returns 0. Decoding runs unlocked; only the
// swap into the layer is locked, with loading_ set so RenderMix skips frames meanwhile.
int LayerMixer::LoadImage(const char16_t* path, ImageLayer* layer) {
  if (!path || !*path || !layer) {
    std::lock_guard lock(paramsLock_);
    if (layer) layer->loaded = false;
    return 0;
  }
  platform::Image image;
  std::string error;
  if (!platform::DecodeImageFile(platform::ToUtf8(Field(path)), image, &error)) {
    {
      std::lock_guard lock(paramsLock_);
      layer->loaded = false;
    }
    platform::Report("Can't load image file: \n" + error, "LoadImage");
    return 0;
  }
  loading_ = true;
  {
    std::lock_guard lock(paramsLock_);
    layer->width = image.width;
    layer->height = image.height;
    layer->pixels = std::move(image.pixels);
    // Zeroed scaled sizes make the next PrepareImage rescale from the new pixels.
    layer->scaledWidth = layer->scaledHeight = 0;
    layer->loaded = true;
  }
  loading_ = false;
  return 1;
}

// Callers hold paramsLock_. The rescale is cached and redone only when the frame size changes or
// the cached sizes were zeroed; the picture is four bytes a pixel.
void LayerMixer::PrepareImage(ImageLayer& layer, int width, int height) {
  if (layer.scaledWidth == width && layer.scaledHeight == height) return;
  // The picture (top-down) rescaled in the frame's row order.
  layer.scaled.resize(size_t(width) * height * 4);
  motionfx::RescaleNearest(layer.pixels.data(), layer.width, layer.height, layer.scaled.data(), width, height,
                           rowOrder_ == RowOrder::kBottomUp);
  layer.scaledWidth = width;
  layer.scaledHeight = height;
}

int LayerMixer::LoadMovie(char16_t* path, SWF::Flash* player) {
  if (!path || !*path || !player) return 0;
  // The guard clears loading_ on every return, including when Load throws something other than a
  // wide string.
  struct Loading {
    std::atomic<bool>& flag;
    ~Loading() { flag = false; }
  } loading{loading_};
  loading_ = true;
  player->Stop(SWF::DEFAULT_TIMEOUT);

  std::u16string text(Field(path));
  // The path is trimmed of spaces and tabs and its extension is upper-cased in ASCII only: "
  // clip.Swf " gives name "clip.Swf", extension ".Swf", and upper ".SWF", which passes.
  const auto first = text.find_first_not_of(u" \t"), last = text.find_last_not_of(u" \t");
  text = first == std::u16string::npos ? std::u16string() : text.substr(first, last - first + 1);
  const auto slash = text.find_last_of(u'/');
  const std::u16string name = slash == std::u16string::npos ? text : text.substr(slash + 1);
  const auto dot = name.find_last_of(u'.');
  const std::u16string extension = dot == std::u16string::npos ? std::u16string() : name.substr(dot);
  std::u16string upper = extension;
  for (auto& c : upper) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
  if (upper != u".SWF") {
    platform::Report(Format("%s is NOT swf\next=\"%s\" ", platform::ToUtf8(text), platform::ToUtf8(extension)),
                     "LoadMovie");
    return 0;
  }
  // A path that does not start at the root is looked for in the current
  // folder, by its file name alone; the file keeps its own name (case counts).
  if (text.empty() || text[0] != u'/') {
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    text = platform::ToUtf16(error ? "." : folder) + u"/" + name;
  }

  int result;
  try {
    result = player->Load(text.c_str(), kLoadTimeout);
  } catch (const wchar_t* what) {
    // Emptying the path field makes a later ReloadMovies of this layer return 0 at once, and
    // SetParams sees the change if the same path is given again.
    path[0] = 0;
    player->Stop(SWF::DEFAULT_TIMEOUT);
    platform::Report(
        Format("LoadMovie %s: Exception %s raised", platform::ToUtf8(text), platform::ToUtf8(std::wstring_view(what))),
        "LoadMovie");
    return 0;
  }
  if (!result) {
    path[0] = 0;
    player->Stop(SWF::DEFAULT_TIMEOUT);
    platform::Report(Format("Can't load movie file: \n%s", platform::ToUtf8(text)), "LoadMovie");
    return 0;
  }
  // Before the first SetSize, width_ and height_ are zero and the movie keeps its own size.
  if (width_ > 0 && height_ > 0) player->SetMovieSize(unsigned(width_), unsigned(height_), SWF::DEFAULT_TIMEOUT);
  // A movie that loads but reports no bitmap counts as not loaded.
  return player->GetBitmapSize() < 1 ? 0 : result;
}

void LayerMixer::Start() {
  // Set before loading, so SetParams calls from now on also reload changed movies.
  running_ = true;
  ReloadMovies(kAllMovies);
}

void LayerMixer::Stop() {
  // Cleared first, so RenderMix returns false and failed blends no longer trigger reloads.
  running_ = false;
  StopMovies(kAllMovies);
}

// movies is a bit mask by layer index: 0b101 selects layers 0 and 2.
void LayerMixer::StopMovies(int movies) {
  std::lock_guard lock(movieLock_);
  for (int layer = 0; layer < 3; ++layer) {
    if (!(movies & (1 << layer))) continue;
    movies_[size_t(layer)].player.Stop(SWF::DEFAULT_TIMEOUT);
    movies_[size_t(layer)].loaded = false;
  }
}

void LayerMixer::ReloadMovies(int movies) {
  std::lock_guard lock(movieLock_);
  std::lock_guard params(paramsLock_);
  for (int layer = 0; layer < 3; ++layer) {
    if (movies & (1 << layer))
      movies_[size_t(layer)].loaded = LoadMovie(MoviePath(layer), &movies_[size_t(layer)].player) != 0;
  }
}

// Images are rescaled under paramsLock_; the players and width_ and height_ are updated under
// movieLock_.
void LayerMixer::SetSize(int width, int height) {
  {
    std::lock_guard lock(paramsLock_);
    for (auto& image : images_)
      if (image.loaded) PrepareImage(image, width, height);
  }
  std::lock_guard lock(movieLock_);
  for (auto& movie : movies_) movie.player.SetMovieSize(unsigned(width), unsigned(height), SWF::DEFAULT_TIMEOUT);
  width_ = width;
  height_ = height;
}

// Every player call and the bitmap copy run under movieLock_, but the blend runs outside it. Any
// false return makes RenderMix reload all movies.
bool LayerMixer::BlendMovieLayer(MovieLayer& movie, uint8_t* output, int bpp, const uint8_t* mask, int x, int y) {
  const bool bottomUp = rowOrder_ == RowOrder::kBottomUp;
  {
    std::lock_guard lock(movieLock_);
    SWF::Flash& player = movie.player;
    const auto movieWidth = int32_t(player.GetWidth()), movieHeight = int32_t(player.GetHeight());
    if (movieWidth < 1 || movieHeight < 1 || bpp < 3) return false;
    if ((movieWidth != width_ || movieHeight != height_) &&
        !player.SetMovieSize(unsigned(width_), unsigned(height_), SWF::DEFAULT_TIMEOUT))
      return false;
    const bool trackCursor = GetParams().trackCursor != 0;
    // Bottom-up frames flip the cursor row: y 0 of a 480-row frame becomes 479. The cursor is
    // moved only when tracking is on and both coordinates are non-negative.
    if (trackCursor && x >= 0 && y >= 0 &&
        !player.SetCursorPosition(unsigned(x), unsigned(bottomUp ? height_ - y - 1 : y), kFrameTimeout))
      return false;
    if (!player.MakeSnapshot(kFrameTimeout)) return false;
    const unsigned size = player.GetBitmapSize();
    // A snapshot of any other size than the frame's would be read out of bounds.
    if (size < 1 || size != unsigned(width_) * unsigned(height_) * 4) return false;
    movie.snapshot.resize(size);
    if (!player.GetBitmap(movie.snapshot.data())) return false;
  }
  motionfx::BlendMovie(output, width_, height_, bpp, movie.snapshot.data(), bottomUp, mask);
  return true;
}

bool LayerMixer::RenderMix(const uint8_t* camera, uint8_t* mask, uint8_t* output, size_t size, int width, int height,
                           int centre_x, int centre_y, int left, int top, int right, int bottom) {
  if (loading_ || !running_) return false;
  if (width < 1 || height < 1) {
    platform::Report("width=" + std::to_string(width) + ", height=" + std::to_string(height), "RenderMix");
    return false;
  }
  if (!camera || !mask) {
    char text[64];
    std::snprintf(text, sizeof text, "pImg=%p, pMoveMap=%p", static_cast<const void*>(camera),
                  static_cast<const void*>(mask));
    platform::Report(text, "RenderMix");
    return false;
  }
  if (width != width_ || height != height_) SetSize(width, height);
  // The pixel size is inferred from the buffer size: 921600 bytes at 640x480 gives 3.
  const int bpp = int(size / size_t(width) / size_t(height));
  if (bpp < 3 || !output) return false;
  const MixParams p = GetParams();

  int x = centre_x, y = centre_y;
  if (!p.trackObjectCentre) {
    // The counter is shared, so successive frames across all mixers take the box's top middle,
    // right middle, bottom middle and left middle; with left 10, right 50 and top 20, case 0 gives
    // (30, 20).
    switch (boxWalk.fetch_add(1) % 4) {
      case 0: x = (left + right) / 2, y = top; break;
      case 1: x = right, y = (top + bottom) / 2; break;
      case 2: x = (left + right) / 2, y = bottom; break;
      default: x = left, y = (top + bottom) / 2; break;
    }
  }

  // The output starts as the camera frame, and each layer is painted over it in turn.
  std::memcpy(output, camera, size);
  auto image = [&](int layer, const uint8_t* through) {
    std::lock_guard lock(paramsLock_);
    ImageLayer& picture = images_[size_t(layer)];
    if (!picture.loaded) return false;
    PrepareImage(picture, width, height);
    motionfx::BlendImage(output, width, height, bpp, picture.scaled.data(), through);
    return true;
  };
  auto movie = [&](int layer, const uint8_t* through) {
    MovieLayer& m = movies_[size_t(layer)];
    if (!m.loaded) return false;
    // A loaded movie reports true even when its blend fails, so the fallback image is skipped for
    // that frame, and the failure reloads every movie while running.
    if (!BlendMovieLayer(m, output, bpp, through, x, y) && running_) ReloadMovies(kAllMovies);
    return true;
  };

  image(kBackground, nullptr);
  movie(kBackground, nullptr);
  if (p.internalEdgeWidth || p.externalEdgeWidth) {
    // The scratch holds a whole copy of the mask plus one row for Spread; the mask is softened in
    // place before the person layer reads it.
    edgeScratch_.resize(size_t(width) * (height + 1));
    motionfx::SoftEdges(mask, width, height, p.internalEdgeWidth, p.externalEdgeWidth, edgeScratch_.data());
  }
  // With neither skin movie nor skin picture, the camera frame is blended back over the background
  // through the mask.
  if (!movie(kSkin, mask) && !image(kSkin, mask)) motionfx::BlendMask(output, camera, width, height, bpp, mask);
  if (!movie(kForeground, nullptr)) image(kForeground, nullptr);
  return true;
}
