// The graph's property setter: the calls go to the property set interface
// the source element keeps as object data, for one property set.
#pragma once

#include <gst/gst.h>

#include "graphkit/gst_ref.h"
#include "graphkit/property_setter.h"
#include "lumetto/property_set.h"

namespace APP_DSHOW {

class KsPropertySetter final : public IPropertySetter {
 public:
  // Holds a reference to the element, so the interface it carries stays alive.
  KsPropertySetter(GstElement* element, IKsPropertySet* properties, const GUID& set);

  int SetInt32(uint32_t id, int32_t value) override;
  int SetByte(uint32_t id, uint8_t value) override;
  int SetBytes(uint32_t id, const void* data, uint32_t size) override;
  int SetString(uint32_t id, std::u16string_view text) override;
  int GetInt32(uint32_t id, int32_t& value) override;
  int GetByte(uint32_t id, uint8_t& value) override;
  int GetString(uint32_t id, std::u16string& text, uint32_t capacity) override;
  int GetBytes(uint32_t id, void* data, uint32_t size) override;

 private:
  int Set(uint32_t id, const void* data, uint32_t size);
  int Get(uint32_t id, void* data, uint32_t size, uint32_t* returned);

  ElementRef element_;
  IKsPropertySet* properties_;
  GUID set_;
};

}  // namespace APP_DSHOW
