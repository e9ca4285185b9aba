// Loading resources by number from a module's resource library.
#include "corekit/resources.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/utf.h"

namespace APP_CFG {

namespace {

// Returns null both for a missing entry and for bytes that PngSize rejects; the bytes are copied
// only after the size check succeeds.
std::unique_ptr<ResourceImage> Picture(const ResourceEntry* entry) {
  if (!entry) return nullptr;
  auto image = std::make_unique<ResourceImage>();
  if (!PngSize(entry->bytes, image->width, image->height)) return nullptr;
  image->png.assign(entry->bytes.begin(), entry->bytes.end());
  return image;
}

}  // namespace

// Accepts an optional '#' followed by one to nine decimal digits: L"#12" and L"12" both give 12,
// L"#" fails, and a tenth digit fails. The value is written to id only on success.
bool ResourceNumber(const wchar_t* name, unsigned& id) {
  if (!name) return false;
  if (*name == L'#') ++name;
  if (!*name) return false;
  unsigned long value = 0;
  for (const wchar_t* p = name; *p; ++p) {
    if (*p < L'0' || *p > L'9' || p - name >= 9) return false;
    value = value * 10 + unsigned(*p - L'0');
  }
  id = unsigned(value);
  return true;
}

Resources::Resources(HINSTANCE module) : module_(module), folder_(ModuleFolder(module)) {}

// When the library fails to load, module_ stays null and folder_ is not set. This constructor sets
// owned_, and the destructor frees the library only when owned_ is set.
Resources::Resources(const wchar_t* library_path) : module_(LoadResourceLibrary(library_path)), owned_(true) {
  if (module_) folder_ = ModuleFolder(module_);
}

Resources::~Resources() {
  if (owned_ && module_) FreeResourceLibrary(module_);
}

int Resources::LoadText(ResourceKind kind, unsigned id, wchar_t* buffer, unsigned capacity) const {
  // Returns 0 without writing when the buffer is null or has no room; otherwise the buffer holds
  // an empty string on every miss.
  if (!buffer || capacity == 0) return 0;
  buffer[0] = 0;
  const ResourceLibrary* library = Library();
  const ResourceEntry* entry = library ? library->Find(kind, id) : nullptr;
  if (!entry) return 0;
  const std::wstring text = platform::ToWide({reinterpret_cast<const char*>(entry->bytes.data()), entry->bytes.size()});
  // Truncates to capacity - 1 characters and always terminates. Capacity 4 with the text "Hello"
  // writes "Hel" and returns 3, the count copied rather than the full length.
  const size_t n = std::min<size_t>(text.size(), capacity - 1);
  text.copy(buffer, n);
  buffer[n] = 0;
  return int(n);
}

int Resources::LoadStringW(unsigned id, wchar_t* buffer, unsigned capacity) const {
  return LoadText(ResourceKind::String, id, buffer, capacity);
}

int Resources::LoadTooltipW(unsigned id, wchar_t* buffer, unsigned capacity) const {
  return LoadText(ResourceKind::Tooltip, id, buffer, capacity);
}

std::unique_ptr<ResourceImage> Resources::LoadIconW(unsigned id) const {
  const ResourceLibrary* library = Library();
  if (!library) return nullptr;
  // The small variant is tried first; the search by distance runs only when it is missing or is
  // not a readable PNG.
  if (auto small = Picture(library->Find(ResourceKind::Icon, id, kSmallIcon))) return small;
  // As the default-size load does: the image whose edge is nearest 32, the
  // larger one when two are equally near.
  const ResourceEntry* best = nullptr;
  // Picks the variant nearest kDefaultIcon. If variants kDefaultIcon - 8 and kDefaultIcon + 8 are
  // both present, they tie and the larger one wins.
  for (const auto& e : library->FindAll(ResourceKind::Icon, id)) {
    auto distance = [](const ResourceEntry& x) { return std::abs(int(x.variant) - int(kDefaultIcon)); };
    if (!best || distance(e) < distance(*best) || (distance(e) == distance(*best) && e.variant > best->variant))
      best = &e;
  }
  // If the chosen image fails PngSize, the result is null and no other variant is tried.
  return Picture(best);
}

std::unique_ptr<ResourceImage> Resources::LoadIconW(const wchar_t* name) const {
  unsigned id;
  // The name overloads go through ResourceNumber, so only numeric names, with or without '#', can
  // be found.
  return ResourceNumber(name, id) ? LoadIconW(id) : nullptr;
}

std::unique_ptr<ResourceImage> Resources::LoadImageW(unsigned id) const {
  const ResourceLibrary* library = Library();
  return library ? Picture(library->Find(ResourceKind::Png, id)) : nullptr;
}

std::unique_ptr<ResourceImage> Resources::LoadImageW(const wchar_t* name) const {
  unsigned id;
  return ResourceNumber(name, id) ? LoadImageW(id) : nullptr;
}

std::unique_ptr<ResourceImage> Resources::LoadCursorW(unsigned id) const {
  const ResourceLibrary* library = Library();
  const ResourceEntry* entry = library ? library->Find(ResourceKind::Cursor, id) : nullptr;
  // A cursor entry is two little-endian 16-bit hot-spot coordinates (x, then y) followed by PNG
  // bytes, so anything shorter than four bytes is rejected.
  if (!entry || entry->bytes.size() < 4) return nullptr;
  // A copy of the entry whose bytes skip the hot spot lets Picture read the PNG unchanged.
  ResourceEntry picture = *entry;
  picture.bytes = entry->bytes.subspan(4);
  auto image = Picture(&picture);
  if (!image) return nullptr;
  image->hot_x = uint32_t(entry->bytes[0] | entry->bytes[1] << 8);
  image->hot_y = uint32_t(entry->bytes[2] | entry->bytes[3] << 8);
  // A hot spot outside the image rejects the cursor.
  if (image->hot_x >= image->width || image->hot_y >= image->height) return nullptr;
  return image;
}

std::unique_ptr<ResourceImage> Resources::LoadCursorW(const wchar_t* name) const {
  unsigned id;
  return ResourceNumber(name, id) ? LoadCursorW(id) : nullptr;
}

std::optional<Menu> Resources::LoadMenuW(unsigned id) const {
  const ResourceLibrary* library = Library();
  const ResourceEntry* entry = library ? library->Find(ResourceKind::Menu, id) : nullptr;
  if (!entry) return std::nullopt;
  // The bytes are parsed as menu text, and only the text is passed, so no line-numbered error
  // message reaches the caller.
  return ParseMenu({reinterpret_cast<const char*>(entry->bytes.data()), entry->bytes.size()});
}

std::optional<std::vector<Accelerator>> Resources::LoadAcceleratorsW(unsigned id) const {
  const ResourceLibrary* library = Library();
  const ResourceEntry* entry = library ? library->Find(ResourceKind::Accelerators, id) : nullptr;
  if (!entry) return std::nullopt;
  // nullopt means either that the entry is missing or that the table is malformed; callers cannot
  // tell which.
  return ParseAccelerators(entry->bytes);
}

HRSRC Resources::FindResourceW(const wchar_t* name, const wchar_t* type) const {
  unsigned id;
  return ResourceNumber(name, id) ? FindResourceW(id, type) : nullptr;
}

HRSRC Resources::FindResourceW(unsigned id, const wchar_t* type) const {
  ResourceKind kind;
  const ResourceLibrary* library = Library();
  // The type must be a name that ResourceKindFromName maps to a kind, and the resource name must
  // be numeric.
  if (!library || !type || !ResourceKindFromName(platform::ToUtf8(type), kind)) return nullptr;
  // An icon's images differ by variant; the raw look-up gives the first.
  const auto all = library->FindAll(kind, id);
  return all.empty() ? nullptr : &all.front();
}

// A null handle gives size 0 and data null; otherwise both read the entry that the handle points
// to.
unsigned long Resources::SizeofResource(HRSRC resource) const { return resource ? resource->bytes.size() : 0; }

const void* Resources::LoadResource(HRSRC resource) const { return resource ? resource->bytes.data() : nullptr; }

}  // namespace APP_CFG
