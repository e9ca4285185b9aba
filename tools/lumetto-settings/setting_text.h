// Settings as people type and read them: values in decimal or as text, types
// by plain names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "camsource/property_bag.h"
#include "lumetto/setting_table.h"

// The id of a setting given by its value name (any case) or its number.
std::optional<uint32_t> ParseSettingId(const std::string& text);

const char* TypeName(uint32_t id);
std::string FormatValue(const Variant& value);
// The default as a get request answers it on an empty store.
std::string FormatDefault(uint32_t id);
// A range as "low..high"; text settings give their length in characters.
std::string FormatRange(uint32_t id, SettingRange range);

// The bytes a set request carries for the typed text; an error message when
// the text does not fit the setting's type or lies outside what the filter
// accepts.
struct SetData {
  std::vector<uint8_t> bytes;
  std::string error;
};
SetData ParseValue(uint32_t id, const std::string& text);
