// Gets and sets the properties of one property set by id. The desktop
// application has two: the graph's (over the source element's property set
// interface) and its own over the link to the camera. Every call returns 1 on
// success and 0 on failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace APP_DSHOW {

class IPropertySetter {
 public:
  virtual ~IPropertySetter() = default;

  virtual int SetInt32(uint32_t id, int32_t value) = 0;
  virtual int SetByte(uint32_t id, uint8_t value) = 0;
  // Raw bytes of the value (a double setting's eight).
  virtual int SetBytes(uint32_t id, const void* data, uint32_t size) = 0;
  // Sent with its terminating zero.
  virtual int SetString(uint32_t id, std::u16string_view text) = 0;
  virtual int GetInt32(uint32_t id, int32_t& value) = 0;
  virtual int GetByte(uint32_t id, uint8_t& value) = 0;
  // Text up to the first zero, read into a buffer of `capacity` characters.
  virtual int GetString(uint32_t id, std::u16string& text, uint32_t capacity) = 0;
  // Up to `size` raw bytes of the value.
  virtual int GetBytes(uint32_t id, void* data, uint32_t size) = 0;
};

}  // namespace APP_DSHOW
