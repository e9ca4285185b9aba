// The resource library file: validation on open, look-ups, and layout.
#include "corekit/resource_library.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <tuple>

namespace APP_CFG {

namespace {

// The header holds "LRES", a u16 version, a u16 written as 0, a u32 entry count and a u32 written
// as 0. Each directory entry holds kind and variant as u16, then number, offset and length as u32.
constexpr size_t kHeaderSize = 16;
constexpr size_t kDirectoryEntrySize = 16;
constexpr uint16_t kVersion = 1;

// Reads little-endian whatever the host order is.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put16(std::vector<uint8_t>& out, uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { Put16(out, uint16_t(v)), Put16(out, uint16_t(v >> 16)); }

// Orders entries by kind, then number, then variant, so all variants of one kind and number sit
// together for FindAll.
auto Key(const ResourceEntry& e) { return std::make_tuple(uint16_t(e.kind), e.number, e.variant); }

struct KindName {
  ResourceKind kind;
  const char* name;
};
constexpr KindName kKindNames[] = {
    {ResourceKind::String, "string"},
    {ResourceKind::Tooltip, "tooltip"},
    {ResourceKind::Png, "png"},
    {ResourceKind::Icon, "icon"},
    {ResourceKind::Cursor, "cursor"},
    {ResourceKind::Menu, "menu"},
    {ResourceKind::Accelerators, "accelerators"},
};

}  // namespace

// Returns empty text for a kind that is not in the table.
const char* ResourceKindName(ResourceKind kind) {
  for (const auto& k : kKindNames)
    if (k.kind == kind) return k.name;
  return "";
}

bool ResourceKindFromName(const std::string& name, ResourceKind& kind) {
  for (const auto& k : kKindNames) {
    if (name.size() == std::strlen(k.name) &&
        std::equal(name.begin(), name.end(), k.name, [](char a, char b) { return std::tolower(uint8_t(a)) == b; })) {
      kind = k.kind;
      return true;
    }
  }
  return false;
}

std::unique_ptr<ResourceLibrary> ResourceLibrary::Open(const std::string& path) {
  // Opening at the end lets tellg give the file size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return nullptr;
  const std::streamoff size = in.tellg();
  // The size is checked before the buffer is allocated.
  if (size < 0 || uint64_t(size) > kMaxFileSize) return nullptr;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  // A short read fails the open.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
  return FromBytes(std::move(bytes));
}

std::unique_ptr<ResourceLibrary> ResourceLibrary::FromBytes(std::vector<uint8_t> bytes) {
  const uint64_t size = bytes.size();
  if (size < kHeaderSize || size > kMaxFileSize || std::memcmp(bytes.data(), "LRES", 4) != 0) return nullptr;
  if (U16(&bytes[4]) != kVersion) return nullptr;
  const uint64_t count = U32(&bytes[8]);
  // 64-bit arithmetic: any u32 count times 16 fits, so data_start cannot wrap; a count of 2 gives
  // 48.
  const uint64_t data_start = kHeaderSize + count * kDirectoryEntrySize;
  if (data_start > size) return nullptr;
  std::unique_ptr<ResourceLibrary> library(new ResourceLibrary);
  library->entries_.reserve(size_t(count));
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* d = &bytes[size_t(kHeaderSize + i * kDirectoryEntrySize)];
    const uint64_t offset = U32(d + 8), length = U32(d + 12);
    // The data must lie after the directory and end inside the file; the 64-bit sum cannot wrap,
    // and zero-length data passes.
    if (offset < data_start || offset + length > size) return nullptr;
    ResourceEntry e;
    e.kind = ResourceKind(U16(d));
    e.variant = U16(d + 2);
    e.number = U32(d + 4);
    // The span points into bytes, whose storage later passes to bytes_.
    e.bytes = {bytes.data() + offset, size_t(length)};
    // Strict order makes look-ups a binary search and rules out duplicates.
    if (!library->entries_.empty() && !(Key(library->entries_.back()) < Key(e))) return nullptr;
    library->entries_.push_back(e);
  }
  // The spans point into the vector's heap block, which the move keeps.
  library->bytes_ = std::move(bytes);
  return library;
}

const ResourceEntry* ResourceLibrary::Find(ResourceKind kind, uint32_t number, uint16_t variant) const {
  ResourceEntry probe;
  // The exact variant is part of the key, so this returns a single entry.
  probe.kind = kind, probe.number = number, probe.variant = variant;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), probe,
                             [](const ResourceEntry& a, const ResourceEntry& b) { return Key(a) < Key(b); });
  return it != entries_.end() && Key(*it) == Key(probe) ? &*it : nullptr;
}

// Compares by kind and number only, so the span covers every variant in ascending variant order
// and is empty when there is none.
std::span<const ResourceEntry> ResourceLibrary::FindAll(ResourceKind kind, uint32_t number) const {
  auto by_number = [](const ResourceEntry& e) { return std::make_tuple(uint16_t(e.kind), e.number); };
  ResourceEntry probe;
  probe.kind = kind, probe.number = number;
  auto [first, last] =
      std::equal_range(entries_.begin(), entries_.end(), probe,
                       [&](const ResourceEntry& a, const ResourceEntry& b) { return by_number(a) < by_number(b); });
  return {first, last};
}

bool BuildResourceLibrary(std::vector<ResourceEntry> entries, std::vector<uint8_t>& out) {
  // Sorting puts equal keys next to each other, so a single pass finds duplicates.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return Key(a) < Key(b); });
  for (size_t i = 1; i < entries.size(); ++i)
    if (Key(entries[i - 1]) == Key(entries[i])) return false;
  uint64_t total = kHeaderSize + entries.size() * kDirectoryEntrySize;
  for (const auto& e : entries) total += e.bytes.size();
  // Uses the same limit that FromBytes enforces, so any file built here can be read back.
  if (total > ResourceLibrary::kMaxFileSize) return false;
  out.clear();
  out.reserve(size_t(total));
  out.insert(out.end(), {'L', 'R', 'E', 'S'});
  // The header fields are written in the order FromBytes reads them, with zeros for the unused
  // words.
  Put16(out, kVersion), Put16(out, 0), Put32(out, uint32_t(entries.size())), Put32(out, 0);
  // Data starts right after the directory; two entries of 3 and 5 bytes get offsets 48 and 51.
  uint32_t offset = uint32_t(kHeaderSize + entries.size() * kDirectoryEntrySize);
  for (const auto& e : entries) {
    Put16(out, uint16_t(e.kind)), Put16(out, e.variant), Put32(out, e.number);
    Put32(out, offset), Put32(out, uint32_t(e.bytes.size()));
    offset += uint32_t(e.bytes.size());
  }
  // Data is appended in directory order, so each entry's bytes land at its recorded offset.
  for (const auto& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  return true;
}

// Reads only the fixed header; the rest of the image is not checked.
bool PngSize(std::span<const uint8_t> png, uint32_t& width, uint32_t& height) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Signature, then the IHDR chunk: length 13, type, width and height big-endian.
  if (png.size() < 24 || std::memcmp(png.data(), kSignature, 8) != 0 || std::memcmp(png.data() + 12, "IHDR", 4) != 0)
    return false;
  auto be32 = [&](size_t at) {
    return uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 | uint32_t(png[at + 2]) << 8 | png[at + 3];
  };
  width = be32(16), height = be32(20);
  // A zero width or height fails, even though both outputs have been written.
  return width > 0 && height > 0;
}

}  // namespace APP_CFG
