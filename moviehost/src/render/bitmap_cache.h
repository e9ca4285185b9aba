// Clips placed with "cache as bitmap" are drawn once into a picture of their
// box on the device and shown from it while nothing that draws them has
// changed: a frame of a couple of hundred leaves costs one composite instead
// of a couple of hundred fills. What "nothing changed" means is a key over
// the clip's subtree (characters, frames, transforms, colour transforms,
// masks) and where it lands on the device.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/clip.h"

namespace SWF::render {

// The key of what draws `clip` with its subtree at device matrix `m` and
// colour transform `cx` into the device box `box` (x0, y0, x1, y1); none
// when the subtree holds what can change without showing in the key (text
// fields, drawings, filters, masks set by script).
std::optional<uint64_t> CacheKey(const engine::Clip& clip, const format::Matrix& m, const format::ColorTransform& cx,
                                 const std::array<int, 4>& box);

class BitmapCache {
 public:
  // Pictures kept at once, in pixels: a few stages' worth.
  static constexpr uint64_t kMaxPixels = uint64_t(8) << 20;

  BitmapCache() = default;
  ~BitmapCache();
  BitmapCache(const BitmapCache&) = delete;
  BitmapCache& operator=(const BitmapCache&) = delete;

  // The picture kept for the clip under `key`, marked as used; null when
  // there is none.
  cairo_surface_t* Find(uint64_t serial, uint64_t key);
  // Keeps a reference to `surface` for the clip, replacing the old one,
  // unless that would pass kMaxPixels.
  void Keep(uint64_t serial, uint64_t key, cairo_surface_t* surface);
  // Lets go of the pictures no frame used since the last sweep (their clips
  // left, changed their flag or were not drawn).
  void Sweep();

 private:
  struct Entry {
    uint64_t key;
    cairo_surface_t* surface;
    uint64_t pixels;
    bool used;
  };
  void Drop(std::unordered_map<uint64_t, Entry>::iterator it);

  std::unordered_map<uint64_t, Entry> entries_;
  uint64_t pixels_ = 0;
};

}  // namespace SWF::render
