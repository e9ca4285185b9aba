// ResourceLibrary: a locale's user-interface resources in one read-only data
// file (locales/<tag>.lres). It is data only: opening it never runs code.
//
// Layout, little-endian:
//   header     16 bytes  "LRES", version (u16) = 1, 0 (u16), entry count (u32), 0 (u32)
//   directory  16 bytes per entry: kind (u16), variant (u16), number (u32),
//              offset (u32), size (u32); sorted by kind, number, variant,
//              with no two entries alike
//   data       the entries' bytes, anywhere after the directory
// The variant tells apart the images of one icon (its edge in pixels); other
// kinds use 0. A file that breaks any of these rules is refused whole when it
// is opened, so later look-ups never read outside the file's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace APP_CFG {

enum class ResourceKind : uint16_t {
  String = 1,        // UTF-8 text
  Tooltip = 2,       // UTF-8 text shown over the control numbered alike
  Png = 3,           // a PNG picture
  Icon = 4,          // a square PNG picture; variant = edge in pixels
  Cursor = 5,        // hot spot x, y (u16 each), then a PNG picture
  Menu = 6,          // a menu description (resource_menu.h)
  Accelerators = 7,  // 6-byte records (resource_menu.h)
};

// The kind's name in tools and file names ("string", "png", ...); empty
// for a number that is no kind.
const char* ResourceKindName(ResourceKind kind);
// The kind named (any case), or false.
bool ResourceKindFromName(const std::string& name, ResourceKind& kind);

struct ResourceEntry {
  ResourceKind kind{};
  uint16_t variant = 0;
  uint32_t number = 0;
  std::span<const uint8_t> bytes;
};

class ResourceLibrary {
 public:
  static constexpr uint64_t kMaxFileSize = 256u << 20;

  // Null when the file cannot be read, is larger than kMaxFileSize or is not
  // a well-formed library.
  static std::unique_ptr<ResourceLibrary> Open(const std::string& path);
  static std::unique_ptr<ResourceLibrary> FromBytes(std::vector<uint8_t> bytes);

  // The entry, or null.
  const ResourceEntry* Find(ResourceKind kind, uint32_t number, uint16_t variant = 0) const;
  // Every entry of a kind and number (the images of one icon), in variant order.
  std::span<const ResourceEntry> FindAll(ResourceKind kind, uint32_t number) const;
  std::span<const ResourceEntry> Entries() const { return entries_; }

 private:
  ResourceLibrary() = default;
  std::vector<uint8_t> bytes_;
  std::vector<ResourceEntry> entries_;
};

// Lays out a library from entries (any order; the bytes are copied). False
// when two entries share kind, number and variant, or the file would exceed
// kMaxFileSize.
bool BuildResourceLibrary(std::vector<ResourceEntry> entries, std::vector<uint8_t>& out);

// Width and height from a PNG picture's header; false when the bytes are no PNG.
bool PngSize(std::span<const uint8_t> png, uint32_t& width, uint32_t& height);

}  // namespace APP_CFG
