// The property setter of linked mode: the settings requests of the whole
// application go over the camera link, so nothing above the previewer knows
// which mode it is in.
#pragma once

#include <memory>

#include "graphkit/property_setter.h"
#include "lumetto/settings_ids.h"
#include "lumetto_link/link_setter.h"

namespace lumetto {

class LinkPropertySetter final : public APP_DSHOW::IPropertySetter {
 public:
  // Opens the command channel and names the reply channel to the camera.
  explicit LinkPropertySetter(const char16_t* command_channel) : link_(command_channel) {}

  bool IsConnected() const { return link_.IsConnected(); }
  // Asks the camera to stop sending frames: the frame channel with no value.
  int ClearFrameChannel() { return link_.SetString(kFrameChannel, nullptr); }

  int SetInt32(uint32_t id, int32_t value) override { return link_.SetInt(id, value); }
  int SetByte(uint32_t id, uint8_t value) override { return link_.SetByte(id, value); }
  int SetBytes(uint32_t id, const void* data, uint32_t size) override { return link_.Set(id, data, size); }
  int SetString(uint32_t id, std::u16string_view text) override;
  int GetInt32(uint32_t id, int32_t& value) override { return link_.GetInt(id, &value); }
  int GetByte(uint32_t id, uint8_t& value) override { return link_.GetByte(id, &value); }
  int GetString(uint32_t id, std::u16string& text, uint32_t capacity) override;
  int GetBytes(uint32_t id, void* data, uint32_t size) override { return link_.Get(id, data, size); }

 private:
  LinkSetter link_;
};

}  // namespace lumetto
