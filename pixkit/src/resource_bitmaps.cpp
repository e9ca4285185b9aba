/*
 * Loads ArgbBitmaps from resources by name or id. The resource is found first, then Decode hands
 * its raw bytes and size to Bitmap::Load. Each path yields nullptr when no resource is found.
 */
#include "pixkit/resource_bitmaps.h"

#include "corekit/resources.h"
#include "pixkit/bitmap.h"

namespace APP_GUI {
namespace {

std::unique_ptr<ArgbBitmap> Decode(const APP_CFG::Resources& resources, APP_CFG::HRSRC found) {
  // A failed lookup returns at once, without LoadResource being called.
  if (!found) return nullptr;
  return Bitmap::Load(static_cast<const unsigned char*>(resources.LoadResource(found)),
                      resources.SizeofResource(found));
}

const wchar_t* TypeName(unsigned type_id) {
  switch (type_id) {
    case kBitmapResourceType: return L"PNG";
    case kIconResourceType: return L"ICON";
    default: return nullptr;
  }
}

}  // namespace

namespace Bitmap {

std::unique_ptr<ArgbBitmap> Load(const APP_CFG::Resources& resources, const wchar_t* name, const wchar_t* type) {
  return Decode(resources, resources.FindResourceW(name, type));
}

std::unique_ptr<ArgbBitmap> Load(const APP_CFG::Resources& resources, unsigned id, const wchar_t* type) {
  return Decode(resources, resources.FindResourceW(id, type));
}

std::unique_ptr<ArgbBitmap> Load(const APP_CFG::Resources& resources, unsigned id, unsigned type_id) {
  // Unknown numeric type ids give nullptr without any resource lookup.
  const wchar_t* type = TypeName(type_id);
  return type ? Load(resources, id, type) : nullptr;
}

}  // namespace Bitmap

namespace Window {

std::unique_ptr<ArgbBitmap> ResourceMasks::LoadPng(unsigned id) const { return Bitmap::Load(resources_, id, L"PNG"); }

std::unique_ptr<ArgbBitmap> ResourceMasks::LoadBitmap(unsigned id) const {
  return Bitmap::Load(resources_, id, kBitmapResourceType);
}

}  // namespace Window
}  // namespace APP_GUI
