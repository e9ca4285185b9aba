/*
 * Exposes one key of a platform key store as a bag of named Variant values. Create makes sure the
 * key exists before the bag is built. Read turns each stored value type into the matching Variant
 * alternative. Write maps a Variant back to a stored value and reports the store's result as an
 * HRESULT.
 */
#include "camsource/property_bag.h"

using platform::RegValue;
using platform::ValueType;

std::unique_ptr<PropertyBag> PropertyBag::Create(platform::KeyStore store, std::string key) {
  // A key that cannot be created gives no bag at all.
  if (!store.CreateKey(key)) return nullptr;
  return std::unique_ptr<PropertyBag>(new PropertyBag(std::move(store), std::move(key)));
}

std::optional<Variant> PropertyBag::Read(const std::string& name) const {
  const auto value = store_.Read(key_, name);
  if (!value) return std::nullopt;
  switch (value->type) {
    // DWORDs come back signed, so a stored 0xFFFFFFFF reads as -1, even when it was written from a
    // uint32_t.
    case ValueType::kDword: return Variant(int32_t(value->dword));
    case ValueType::kByte: return Variant(value->byte);
    case ValueType::kDouble: return Variant(value->real);
    case ValueType::kSz:
    case ValueType::kExpandSz: return Variant(value->text);
    // Binary values read as nullopt, the same as a missing value.
    case ValueType::kBinary: break;
  }
  return std::nullopt;
}

HRESULT PropertyBag::Write(const std::string& name, const Variant& value) {
  RegValue stored;
  // An empty variant writes nothing and still reports success.
  if (std::holds_alternative<std::monostate>(value)) return S_OK;
  if (auto* i = std::get_if<int32_t>(&value)) stored = RegValue::Dword(uint32_t(*i));
  if (auto* u = std::get_if<uint32_t>(&value)) stored = RegValue::Dword(*u);
  if (auto* b = std::get_if<uint8_t>(&value)) stored = RegValue::Byte(*b);
  if (auto* d = std::get_if<double>(&value)) stored = RegValue::Double(*d);
  if (auto* t = std::get_if<std::u16string>(&value)) stored = RegValue::Sz(*t);
  return store_.Write(key_, name, stored) ? S_OK : E_FAIL;
}
