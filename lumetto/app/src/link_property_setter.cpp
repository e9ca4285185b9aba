#include "lumetto_app/link_property_setter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lumetto {

int LinkPropertySetter::SetString(uint32_t id, std::u16string_view text) {
  const std::u16string terminated(text);
  return link_.SetString(id, terminated.c_str());
}

int LinkPropertySetter::GetString(uint32_t id, std::u16string& text, uint32_t capacity) {
  // The camera answers text in the byte size asked for, terminator included.
  std::vector<char16_t> buffer(std::max<uint32_t>(capacity, 1), u'\0');
  if (!link_.Get(id, buffer.data(), uint32_t(buffer.size() * sizeof(char16_t)))) return 0;
  text.assign(buffer.begin(), std::find(buffer.begin(), buffer.end(), u'\0'));
  return 1;
}

}  // namespace lumetto
