/*
 * Forwards typed get and set calls for one property set to the IKsPropertySet it was given,
 * passing no instance data. A non-negative result becomes 1 and a negative one becomes 0. Each
 * typed method passes its value's address and size in bytes, while text is sized in characters.
 */
#include "ks_property_setter.h"

#include <algorithm>
#include <vector>

namespace APP_DSHOW {

KsPropertySetter::KsPropertySetter(GstElement* element, IKsPropertySet* properties, const GUID& set)
    : element_(GST_ELEMENT(gst_object_ref(element))), properties_(properties), set_(set) {}

int KsPropertySetter::Set(uint32_t id, const void* data, uint32_t size) {
  // S_FALSE and other positive codes count as success.
  return properties_->Set(set_, id, nullptr, 0, data, size) >= 0 ? 1 : 0;
}

int KsPropertySetter::Get(uint32_t id, void* data, uint32_t size, uint32_t* returned) {
  uint32_t ignored = 0;
  // The interface always gets somewhere to write the returned size; when the caller does not want
  // it, the size goes to a local.
  return properties_->Get(set_, id, nullptr, 0, data, size, returned ? returned : &ignored) >= 0 ? 1 : 0;
}

int KsPropertySetter::SetInt32(uint32_t id, int32_t value) { return Set(id, &value, sizeof value); }
int KsPropertySetter::SetByte(uint32_t id, uint8_t value) { return Set(id, &value, sizeof value); }
int KsPropertySetter::SetBytes(uint32_t id, const void* data, uint32_t size) { return Set(id, data, size); }

// Text sizes in the settings set count characters, the terminator included.
int KsPropertySetter::SetString(uint32_t id, std::u16string_view text) {
  const std::u16string terminated(text);
  // Example: u"abc" is sent with a size of 4, three characters plus the terminator that c_str
  // supplies.
  return Set(id, terminated.c_str(), uint32_t(terminated.size() + 1));
}

int KsPropertySetter::GetInt32(uint32_t id, int32_t& value) { return Get(id, &value, sizeof value, nullptr); }
int KsPropertySetter::GetByte(uint32_t id, uint8_t& value) { return Get(id, &value, sizeof value, nullptr); }

int KsPropertySetter::GetString(uint32_t id, std::u16string& text, uint32_t capacity) {
  // Capacity counts characters and is passed on as the size. A capacity of 0 still gets one zeroed
  // character, so the buffer has data and an empty result comes back.
  std::vector<char16_t> buffer(std::max<uint32_t>(capacity, 1), u'\0');
  if (!Get(id, buffer.data(), uint32_t(buffer.size()), nullptr)) return 0;
  // The buffer starts zeroed; text that fills it without a terminator is cut at its end.
  text.assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), u'\0'));
  return 1;
}

int KsPropertySetter::GetBytes(uint32_t id, void* data, uint32_t size) { return Get(id, data, size, nullptr); }

}  // namespace APP_DSHOW
