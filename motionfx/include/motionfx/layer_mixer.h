// LayerMixer: composes the output picture from the camera frame, the person
// mask and the layers of MixParams: background picture and movie, the person
// (or a skin picture or movie seen through the silhouette, with soft edges),
// and a foreground picture or movie over everything. Movies play in
// SWF::Flash players; pictures are decoded once and rescaled to the frame.
//
// RenderMix runs on the streaming thread; SetParams, Start and Stop come from
// other threads. The players are guarded by one lock, the parameter record
// and the pictures by another; a frame that arrives while a layer loads is
// left as it is.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lumetto/mix_params.h"
#include "moviehost/flash.h"
#include "platform/ticks.h"

class LayerMixer {
 public:
  // Frames are stored bottom row first (the classic bitmap order) or top row
  // first (GStreamer's raw video); pictures, snapshots and the movie cursor
  // follow the order so the picture comes out the right way up.
  enum class RowOrder { kBottomUp, kTopDown };

  // Bits of the movie masks of StopMovies and ReloadMovies.
  static constexpr int kBackgroundMovie = 1, kForegroundMovie = 2, kSkinMovie = 4, kAllMovies = 7;

  // The movies play as far as `movieTicks` moves; it must outlive the mixer.
  explicit LayerMixer(platform::TickCounter& movieTicks = platform::SystemTicks());
  ~LayerMixer();
  LayerMixer(const LayerMixer&) = delete;
  LayerMixer& operator=(const LayerMixer&) = delete;

  // Composes one output frame of `size` bytes (width x height x 3 or 4) from
  // the camera frame and the person mask (width x height, 255 = person; its
  // edge is softened in place). Centre and box are the main object's, -1 when
  // unknown. Does nothing while a layer loads or while not running, and
  // returns whether it wrote the output.
  bool RenderMix(const uint8_t* camera, uint8_t* mask, uint8_t* output, size_t size, int width, int height,
                 int centre_x, int centre_y, int left, int top, int right, int bottom);

  MixParams GetParams() const;
  // Stores the record and reloads every layer whose path changed (movies only
  // while running; the next Start loads the others).
  void SetParams(const MixParams& params);

  void SetRowOrder(RowOrder order);
  void SetSize(int width, int height);
  void Start();
  void Stop();
  void StopMovies(int movies);
  void ReloadMovies(int movies);

  bool ImageLoaded(int layer) const { return images_[size_t(layer)].loaded; }
  bool MovieLoaded(int layer) const { return movies_[size_t(layer)].loaded; }
  enum Layer { kBackground = 0, kForeground = 1, kSkin = 2 };

 private:
  struct ImageLayer {
    bool loaded = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // as decoded: top-down, straight alpha
    std::vector<uint8_t> scaled;  // frame size, in the frame's row order
    int scaledWidth = 0, scaledHeight = 0;
  };
  struct MovieLayer {
    SWF::Flash player;
    bool loaded = false;
    std::vector<uint8_t> snapshot;
  };

  char16_t* MoviePath(int layer);
  const char16_t* ImagePath(const MixParams& params, int layer) const;
  // Loads the movie named by the path field into the player; clears the field
  // when the movie cannot be loaded. Takes the movie lock.
  int LoadMovie(char16_t* path, SWF::Flash* player);
  int LoadImage(const char16_t* path, ImageLayer* layer);
  void PrepareImage(ImageLayer& layer, int width, int height);
  bool BlendMovieLayer(MovieLayer& movie, uint8_t* output, int bpp, const uint8_t* mask, int x, int y);

  mutable std::mutex movieLock_;   // the players and the loading of movies
  mutable std::mutex paramsLock_;  // the record and the pictures
  MixParams params_;
  std::array<ImageLayer, 3> images_;
  std::array<MovieLayer, 3> movies_;
  std::atomic<bool> loading_{false};
  std::atomic<bool> running_{false};
  std::atomic<RowOrder> rowOrder_{RowOrder::kBottomUp};
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> edgeScratch_;
};
