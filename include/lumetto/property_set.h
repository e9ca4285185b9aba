// The property set interface the virtual camera's output offers: the settings
// property set (ids 0 to 38) and the pin category. Sizes are in bytes except
// for text values of the settings set, which count UTF-16 characters.
#pragma once

#include <cstdint>

#include "lumetto/guid.h"
#include "lumetto/results.h"

// {25BBCA3C-86EC-428F-8DCB-F07CB64ADCD7}
inline constexpr GUID PROPSETID_LumettoSettings = {
    0x25BBCA3C, 0x86EC, 0x428F, {0x8D, 0xCB, 0xF0, 0x7C, 0xB6, 0x4A, 0xDC, 0xD7}};
// The standard pin property set; id 0 is the pin category.
inline constexpr GUID AMPROPSETID_Pin = {0x9B00F101, 0x1567, 0x11D1, {0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}};
inline constexpr uint32_t AMPROPERTY_PIN_CATEGORY = 0;
// {FB6C4281-0353-11D1-905F-0000C0CC16BA}
inline constexpr GUID PIN_CATEGORY_CAPTURE = {
    0xFB6C4281, 0x0353, 0x11D1, {0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA}};

inline constexpr uint32_t KSPROPERTY_SUPPORT_GET = 1;
inline constexpr uint32_t KSPROPERTY_SUPPORT_SET = 2;

// An unknown property set or id.
inline constexpr HRESULT E_PROP_ID_UNSUPPORTED = int32_t(0x80070492);

class IKsPropertySet {
 public:
  virtual HRESULT Set(const GUID& set, uint32_t id, const void* instance, uint32_t instance_size, const void* data,
                      uint32_t data_size) = 0;
  virtual HRESULT Get(const GUID& set, uint32_t id, const void* instance, uint32_t instance_size, void* data,
                      uint32_t data_size, uint32_t* returned) = 0;
  virtual HRESULT QuerySupported(const GUID& set, uint32_t id, uint32_t* support) = 0;

 protected:
  ~IKsPropertySet() = default;
};

// Elements that offer the interface keep it as object data under this key.
inline constexpr const char* kPropertySetDataKey = "lumetto-property-set";
