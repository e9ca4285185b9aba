// The settings property set of the virtual camera's output: get requests
// answer the stored value (or the default), set requests store the value and
// apply it at once to the capture graph and its mixing filter. The pin
// category of the standard pin property set is answered too.
//
// Text values count UTF-16 characters: a get request's buffer size is its
// capacity in characters and the size it reports is the text's length. A set
// request's data size is in bytes, as a message carries it; text ends at its
// terminator or at the data size, whichever comes first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "camsource/mixer_controller.h"
#include "camsource/property_bag.h"
#include "lumetto/property_set.h"

// The output's current format, which answers ids 34 to 36.
struct OutputFormat {
  int bits = 24;
  int width = 320;
  int height = 240;
};

class SettingsPropertySet final : public IKsPropertySet {
 public:
  // What the settings reach beyond the mixing filter. A missing hook makes
  // its setting fail to apply; without a format the initial one is reported.
  struct Hooks {
    std::function<OutputFormat()> currentFormat;
    std::function<int()> changeSourceDevice;  // rebuild on the stored "SourceDevice"
    std::function<void()> setStandAlone;      // the application link's stand-alone mode
  };

  // A null bag makes every request fail with E_POINTER.
  SettingsPropertySet(std::unique_ptr<PropertyBag> bag, MixerController& mixer, Hooks hooks = {});

  HRESULT Set(const GUID& set, uint32_t id, const void* instance, uint32_t instance_size, const void* data,
              uint32_t data_size) override;
  HRESULT Get(const GUID& set, uint32_t id, const void* instance, uint32_t instance_size, void* data,
              uint32_t data_size, uint32_t* returned) override;
  HRESULT QuerySupported(const GUID& set, uint32_t id, uint32_t* support) override;

  // Stores a value as a set request does, without applying it: the write's
  // result, or what a set request answers for an id or data it refuses.
  HRESULT Store(uint32_t id, const void* data, uint32_t data_size);

  // Applies one value to the graph and the mixing filter; 1 on success.
  int Apply(uint32_t id, const Variant& value);
  // Reads a setting as a get request does (the default when the store has
  // none) and applies it.
  int ApplyStored(uint32_t id);
  // Applies the stored settings in the order the graph needs them before it
  // runs; 1 when every one applied.
  int ApplyStoredSettings();

  // A setting as a get request answers it, in its set type (text as text).
  Variant Value(uint32_t id);

  PropertyBag* Bag() { return bag_.get(); }

 private:
  // A set request's data as the value the store keeps, in the id's set type.
  static HRESULT Decode(uint32_t id, const void* data, uint32_t data_size, Variant& value);

  std::unique_ptr<PropertyBag> bag_;
  MixerController& mixer_;
  Hooks hooks_;
};
