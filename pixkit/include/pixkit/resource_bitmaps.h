// Pictures loaded from a resource library, and the mask source the window
// shapes read from it. Resource libraries hold their pictures as PNG; the
// Windows resource type numbers a caller may pass are those of bitmaps
// (2) and icons (3), answered from the library's "png" and "icon" entries.
#pragma once

#include <memory>

#include "pixkit/argb_bitmap.h"
#include "pixkit/native_window.h"

namespace APP_CFG {
class Resources;
}

namespace APP_GUI {

inline constexpr unsigned kBitmapResourceType = 2;
inline constexpr unsigned kIconResourceType = 3;

namespace Bitmap {

// The resource of that name ("105" or "#105") or number and type ("PNG",
// "ICON", any case), decoded whole; null when there is no such resource or
// it is no picture.
std::unique_ptr<ArgbBitmap> Load(const APP_CFG::Resources& resources, const wchar_t* name, const wchar_t* type);
std::unique_ptr<ArgbBitmap> Load(const APP_CFG::Resources& resources, unsigned id, const wchar_t* type);
std::unique_ptr<ArgbBitmap> Load(const APP_CFG::Resources& resources, unsigned id, unsigned type_id);

}  // namespace Bitmap

namespace Window {

// Masks from a resource library: "PNG" resources, and bitmap resources for
// the masks that have no PNG. The resources must outlive it.
class ResourceMasks : public MaskSource {
 public:
  explicit ResourceMasks(const APP_CFG::Resources& resources) : resources_(resources) {}
  std::unique_ptr<ArgbBitmap> LoadPng(unsigned id) const override;
  std::unique_ptr<ArgbBitmap> LoadBitmap(unsigned id) const override;

 private:
  const APP_CFG::Resources& resources_;
};

}  // namespace Window
}  // namespace APP_GUI
