// The property bag on the settings key: values travel as variants whose type
// is the one a set request stores; the store keeps them as typed values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "lumetto/results.h"
#include "platform/key_store.h"

// Empty, VT_I4, VT_UI4, VT_UI1, VT_R8, VT_BSTR.
using Variant = std::variant<std::monostate, int32_t, uint32_t, uint8_t, double, std::u16string>;

class PropertyBag {
 public:
  // Null when the key can be neither opened nor created.
  static std::unique_ptr<PropertyBag> Create(platform::KeyStore store, std::string key);

  // 32-bit values read back as VT_I4, text of either kind as VT_BSTR; binary
  // values are of no type the bag reads.
  std::optional<Variant> Read(const std::string& name) const;
  // An empty variant stores nothing.
  HRESULT Write(const std::string& name, const Variant& value);

  platform::KeyStore& Store() { return store_; }
  const std::string& Key() const { return key_; }

 private:
  PropertyBag(platform::KeyStore store, std::string key) : store_(std::move(store)), key_(std::move(key)) {}

  platform::KeyStore store_;
  std::string key_;
};
