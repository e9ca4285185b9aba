/*
 * Holds the player's pixel surface at four bytes a pixel and fills it for each frame. Resize sizes
 * the buffer, Draw paints the background with Fill and then has the movie render over it, and
 * CopyBitmap hands the bytes out. The two-surface variant also renders over white when the
 * background is black, and takes each pixel's alpha from the two red channels.
 */
#include "player/renderer.h"

#include <cstring>
#include <new>

namespace SWF::player {

int Renderer::CopyBitmap(uint8_t* destination) const {
  std::memcpy(destination, surface_.data(), surface_.size());
  return 1;
}

int Renderer::Resize(unsigned width, unsigned height) {
  try {
    surface_.assign(size_t(width) * height * 4, 0);
  } catch (const std::bad_alloc&) {
    // A failed allocation leaves an empty surface and zero size, so every later Draw returns 0
    // until a Resize succeeds.
    surface_.clear();
    width_ = height_ = 0;
    return 0;
  }
  width_ = width;
  height_ = height;
  return 1;
}

void Renderer::Fill(std::vector<uint8_t>& surface, uint32_t background) {
  if (background == 0 || background == 0xFFFFFF) {
    // Black clears every byte, alpha included, so uncovered pixels stay fully transparent; white
    // sets every byte to 0xFF, which is opaque.
    std::memset(surface.data(), background ? 0xFF : 0, surface.size());
    return;
  }
  const uint8_t pixel[4] = {uint8_t(background >> 16), uint8_t(background >> 8), uint8_t(background), 255};
  for (size_t i = 0; i < surface.size(); i += 4) std::memcpy(&surface[i], pixel, 4);
}

int SingleSurfaceRenderer::Draw(const Movie& movie, uint32_t background) {
  if (surface_.empty()) return 0;
  Fill(surface_, background);
  return movie.Render(surface_.data(), int(width_), int(height_), size_t(width_) * 4) ? 1 : 0;
}

int TwoSurfaceRenderer::Resize(unsigned width, unsigned height) {
  if (!Renderer::Resize(width, height)) return 0;
  try {
    second_.assign(surface_.size(), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int TwoSurfaceRenderer::Draw(const Movie& movie, uint32_t background) {
  if (surface_.empty()) return 0;
  Fill(surface_, background);
  if (!movie.Render(surface_.data(), int(width_), int(height_), size_t(width_) * 4)) return 0;
  // Over an opaque background every pixel is opaque: nothing to recover.
  if (background != 0) return 1;
  // The second surface starts opaque white. Its red byte becomes R + 255 − A, so the loop below
  // gives A: at A = 0 the difference is 1 in 8 bits, and minus 1 that is 0.
  std::memset(second_.data(), 0xFF, second_.size());
  if (!movie.Render(second_.data(), int(width_), int(height_), size_t(width_) * 4)) return 0;
  // Over black the red channel is the movie's own; over white it gains
  // 255 x (1 - alpha). Their difference, taken in 8 bits, is the alpha.
  for (size_t i = 0; i < surface_.size(); i += 4) surface_[i + 3] = uint8_t(surface_[i + 2] - second_[i + 2] - 1);
  return 1;
}

std::unique_ptr<Renderer> MakeRenderer(unsigned playerVersion) {
  // Every other version, 0 included, gets the single-surface renderer.
  if (playerVersion == 8) return std::make_unique<TwoSurfaceRenderer>();
  return std::make_unique<SingleSurfaceRenderer>();
}

}  // namespace SWF::player
