/*
 * Builds cache keys for clips drawn as bitmaps and keeps their pictures by clip serial. CacheKey
 * hashes the device placement and the clip's subtree. Find returns a picture only when the stored
 * key matches, and marks it used. Sweep drops whatever was not used since the previous sweep. Each
 * entry holds one cairo reference, released on drop or destruction.
 */
#include "render/bitmap_cache.h"

#include <cstring>

namespace SWF::render {

namespace {

// FNV-1a over the values that decide what is drawn.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  template <typename T>
  void Add(const T& v) {
    // Hashes the value's raw bytes, so a pointer adds its address and a double its bit pattern.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  void Add(const format::Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) Add(v);
  }
  void Add(const format::ColorTransform& c) {
    for (int32_t v : {c.rm, c.gm, c.bm, c.am, c.ra, c.ga, c.ba, c.aa}) Add(v);
  }
};

bool AddSubtree(Hash& hash, const engine::Clip& c, bool top) {
  if (c.field || c.drawing || !c.filters.empty() || c.maskedBy || c.masks) return false;
  hash.Add(c.serial);
  hash.Add(c.character.get());
  hash.Add(c.depth);
  // The top clip's own matrix and colour transform are not hashed here; CacheKey hashes the device
  // m and cx instead.
  if (!top) {
    hash.Add(c.matrix);
    hash.Add(c.colorTransform);
    hash.Add(c.visible);
  }
  hash.Add(c.ratio);
  hash.Add(c.clipDepth);
  hash.Add(c.blend);
  hash.Add(c.frame);
  // The child count goes in before the children, so losing a child alters the bytes hashed.
  hash.Add(c.children.size());
  for (const auto& [depth, child] : c.children)
    if (!AddSubtree(hash, *child, false)) return false;
  return true;
}

}  // namespace

std::optional<uint64_t> CacheKey(const engine::Clip& clip, const format::Matrix& m, const format::ColorTransform& cx,
                                 const std::array<int, 4>& box) {
  Hash hash;
  hash.Add(box);
  hash.Add(m);
  hash.Add(cx);
  if (!AddSubtree(hash, clip, true)) return std::nullopt;
  return hash.h;
}

BitmapCache::~BitmapCache() {
  for (auto& [serial, entry] : entries_) cairo_surface_destroy(entry.surface);
}

cairo_surface_t* BitmapCache::Find(uint64_t serial, uint64_t key) {
  auto it = entries_.find(serial);
  if (it == entries_.end() || it->second.key != key) return nullptr;
  it->second.used = true;
  return it->second.surface;
}

void BitmapCache::Keep(uint64_t serial, uint64_t key, cairo_surface_t* surface) {
  // The old entry goes first, so a Keep refused for size also leaves the clip with no picture.
  if (auto it = entries_.find(serial); it != entries_.end()) Drop(it);
  const uint64_t pixels =
      uint64_t(cairo_image_surface_get_width(surface)) * uint64_t(cairo_image_surface_get_height(surface));
  if (pixels_ + pixels > kMaxPixels) return;
  entries_.emplace(serial, Entry{key, cairo_surface_reference(surface), pixels, true});
  pixels_ += pixels;
}

void BitmapCache::Sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (!it->second.used) {
      // Advance before dropping, since erase invalidates the dropped iterator.
      auto gone = it++;
      Drop(gone);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

void BitmapCache::Drop(std::unordered_map<uint64_t, Entry>::iterator it) {
  cairo_surface_destroy(it->second.surface);
  pixels_ -= it->second.pixels;
  entries_.erase(it);
}

}  // namespace SWF::render
