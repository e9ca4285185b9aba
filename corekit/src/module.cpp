// Module handles: a table of the resource libraries opened by path, and the
// file of the program or of a shared library found by address.
#include "corekit/module.h"

#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "corekit/path.h"
#include "platform/programs.h"
#include "platform/utf.h"

namespace APP_CFG {

namespace {

struct OpenLibrary {
  std::unique_ptr<ResourceLibrary> library;
  std::wstring path;
};

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}
// Keyed by the handle given out. Handles are never given twice, so a handle
// kept after its library was freed cannot name a library opened later (an
// object's address could). They lie in the top half of the address space,
// where no user-space module is mapped, so they are never taken for one.
std::map<HINSTANCE, OpenLibrary>& Table() {
  static std::map<HINSTANCE, OpenLibrary> table;
  return table;
}

std::wstring ModuleFile(HINSTANCE module) {
  if (!module) {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || size_t(n) >= buffer.size()) return {};
    buffer.resize(size_t(n));
    return platform::ToWide(buffer);
  }
  {
    std::lock_guard lock(TableLock());
    auto it = Table().find(module);
    if (it != Table().end()) return it->second.path;
  }
  return platform::ToWide(platform::ModuleFile(module).string());
}

}  // namespace

HINSTANCE LoadResourceLibrary(const wchar_t* path) {
  if (!path || !*path) return nullptr;
  auto library = ResourceLibrary::Open(platform::ToUtf8(path));
  if (!library) return nullptr;
  std::lock_guard lock(TableLock());
  static std::uintptr_t last_handle = std::uintptr_t{1} << 63;
  last_handle += 16;
  const HINSTANCE handle = reinterpret_cast<HINSTANCE>(last_handle);
  Table()[handle] = OpenLibrary{std::move(library), path};
  return handle;
}

int FreeResourceLibrary(HINSTANCE module) {
  std::lock_guard lock(TableLock());
  return Table().erase(module) ? 1 : 0;
}

const ResourceLibrary* GetResourceLibrary(HINSTANCE module) {
  std::lock_guard lock(TableLock());
  auto it = Table().find(module);
  return it == Table().end() ? nullptr : it->second.library.get();
}

unsigned GetModuleFileNameW(HINSTANCE module, wchar_t* out, unsigned capacity) {
  if (!out || capacity == 0) return 0;
  const std::wstring file = ModuleFile(module);
  if (file.empty() || file.size() >= capacity) {
    out[0] = 0;
    return 0;
  }
  file.copy(out, file.size());
  out[file.size()] = 0;
  return unsigned(file.size());
}

std::wstring ModuleFolder(HINSTANCE module) {
  wchar_t file[kMaxPath];
  if (!GetModuleFileNameW(module, file, kMaxPath)) return {};
  std::wstring folder = file;
  const size_t slash = folder.rfind(L'/');
  folder.resize(slash == std::wstring::npos ? 0 : slash);
  return folder;
}

}  // namespace APP_CFG
