// Drawing surfaces of the player: top-down premultiplied B, G, R, A pixels.
// The single-surface renderer draws the movie over the background; the
// two-surface renderer draws it twice, over the background and over black or
// white, and recovers the alpha channel from the difference.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "moviehost/movie.h"

namespace SWF::player {

class Renderer {
 public:
  virtual ~Renderer() = default;
  uint8_t* PixelAddress(unsigned x, unsigned y) { return surface_.data() + (size_t(x) + size_t(y) * width_) * 4; }
  int CopyBitmap(uint8_t* destination) const;
  size_t Bytes() const { return surface_.size(); }
  virtual int Resize(unsigned width, unsigned height);
  // `background` is 0x00BBGGRR.
  virtual int Draw(const Movie& movie, uint32_t background) = 0;

 protected:
  static void Fill(std::vector<uint8_t>& surface, uint32_t background);
  unsigned width_ = 0, height_ = 0;
  std::vector<uint8_t> surface_;
};

class SingleSurfaceRenderer final : public Renderer {
 public:
  int Draw(const Movie& movie, uint32_t background) override;
};

class TwoSurfaceRenderer final : public Renderer {
 public:
  int Resize(unsigned width, unsigned height) override;
  int Draw(const Movie& movie, uint32_t background) override;

 private:
  std::vector<uint8_t> second_;
};

// Player major version 8 takes the two-surface renderer.
std::unique_ptr<Renderer> MakeRenderer(unsigned playerVersion);

}  // namespace SWF::player
