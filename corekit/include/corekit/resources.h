// Resources: the user-interface resources of one module, by number: strings,
// tooltips, icons, pictures, cursors, menus, accelerator tables and raw
// bytes. Only resource libraries hold resources on Linux; for the program's
// own module every load fails as it would for a module without resources.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corekit/module.h"
#include "corekit/resource_menu.h"

namespace APP_CFG {

// A picture as the library holds it: PNG bytes and their size; for cursors
// the hot spot as well. Decoding is the imaging library's work.
struct ResourceImage {
  uint32_t width = 0, height = 0;
  uint32_t hot_x = 0, hot_y = 0;
  std::vector<uint8_t> png;
};

using HRSRC = const ResourceEntry*;

class Resources {
 public:
  // Uses a module that is already loaded (not freed here).
  explicit Resources(HINSTANCE module);
  // Opens the library and frees it with this object; a library that cannot
  // be opened leaves a null module, and every load then fails.
  explicit Resources(const wchar_t* library_path);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  HINSTANCE GetInstance() const { return module_; }
  const wchar_t* GetModuleFolder() const { return folder_.c_str(); }

  // Copies at most capacity - 1 characters and terminates; returns the
  // characters copied, 0 for a missing string, a null buffer or capacity 0.
  int LoadStringW(unsigned id, wchar_t* buffer, unsigned capacity) const;
  // The tooltip of the control with command id, copied like LoadStringW.
  int LoadTooltipW(unsigned id, wchar_t* buffer, unsigned capacity) const;

  // The 16 x 16 image of the icon; when it has none, the image nearest the
  // default icon size (32 x 32). Null when there is no such icon.
  std::unique_ptr<ResourceImage> LoadIconW(unsigned id) const;
  std::unique_ptr<ResourceImage> LoadIconW(const wchar_t* name) const;
  // A picture at its own size.
  std::unique_ptr<ResourceImage> LoadImageW(unsigned id) const;
  std::unique_ptr<ResourceImage> LoadImageW(const wchar_t* name) const;
  std::unique_ptr<ResourceImage> LoadCursorW(unsigned id) const;
  std::unique_ptr<ResourceImage> LoadCursorW(const wchar_t* name) const;
  std::optional<Menu> LoadMenuW(unsigned id) const;
  std::optional<std::vector<Accelerator>> LoadAcceleratorsW(unsigned id) const;

  // Raw bytes by name and type. A name is a number ("105" or "#105"); a type
  // is a kind's name ("string", "png", "icon", ... in any case). The bytes
  // LoadResource gives stay valid as long as the module stays loaded.
  HRSRC FindResourceW(const wchar_t* name, const wchar_t* type) const;
  HRSRC FindResourceW(unsigned id, const wchar_t* type) const;
  unsigned long SizeofResource(HRSRC resource) const;
  const void* LoadResource(HRSRC resource) const;

  // Standard icon edges, and the size the icon loader tries first.
  static constexpr uint16_t kSmallIcon = 16;
  static constexpr uint16_t kDefaultIcon = 32;

 private:
  const ResourceLibrary* Library() const { return GetResourceLibrary(module_); }
  int LoadText(ResourceKind kind, unsigned id, wchar_t* buffer, unsigned capacity) const;

  HINSTANCE module_ = nullptr;
  bool owned_ = false;
  std::wstring folder_;
};

// "105" or "#105" as a number; false for anything else.
bool ResourceNumber(const wchar_t* name, unsigned& id);

}  // namespace APP_CFG
