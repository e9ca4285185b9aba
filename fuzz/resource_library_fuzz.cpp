// libFuzzer target: resource library bytes in. The library is opened, every
// entry read as its kind's loader reads it, and a library that opens is laid
// out again and must read back the same. The same bytes also go straight to
// the menu and accelerator parsers, which a fuzzer rarely reaches through a
// well-formed directory. Start the corpus from the built libraries
// (build/share/lumetto/locales/*.lres) and the menu sources.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "corekit/resource_library.h"
#include "corekit/resource_menu.h"

using namespace APP_CFG;

namespace {

void ReadEntry(const ResourceEntry& e) {
  uint32_t width, height;
  switch (e.kind) {
    case ResourceKind::Menu: ParseMenu({reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size()}); break;
    case ResourceKind::Accelerators: ParseAccelerators(e.bytes); break;
    case ResourceKind::Cursor:
      if (e.bytes.size() >= 4) PngSize(e.bytes.subspan(4), width, height);
      break;
    default: PngSize(e.bytes, width, height);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ParseMenu({reinterpret_cast<const char*>(data), size});
  ParseAccelerators({data, size});

  auto library = ResourceLibrary::FromBytes(std::vector<uint8_t>(data, data + size));
  if (!library) return 0;
  for (const auto& e : library->Entries()) {
    ReadEntry(e);
    if (library->Find(e.kind, e.number, e.variant) != &e) std::abort();
  }
  std::vector<ResourceEntry> entries(library->Entries().begin(), library->Entries().end());
  std::vector<uint8_t> again;
  if (!BuildResourceLibrary(entries, again)) std::abort();
  auto reread = ResourceLibrary::FromBytes(std::move(again));
  if (!reread || reread->Entries().size() != entries.size()) std::abort();
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& a = entries[i];
    const auto& b = reread->Entries()[i];
    if (a.kind != b.kind || a.number != b.number || a.variant != b.variant ||
        std::string_view(reinterpret_cast<const char*>(a.bytes.data()), a.bytes.size()) !=
            std::string_view(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size()))
      std::abort();
  }
  return 0;
}
