// What each identifier of the settings property set is: its value name in the
// store, the type a set request stores, the size a get request needs and the
// default a get request answers when the store has no value.
#pragma once

#include <cstdint>
#include <string>

#include "lumetto/settings_ids.h"

enum class SetType : uint8_t {
  kI4,         // 32-bit signed; flags travel as 0 or 1
  kUI4,        // 32-bit unsigned
  kUI1,        // 8-bit unsigned
  kR8,         // double
  kText,       // UTF-16 text; sizes count characters
  kNotStored,  // acted on, never stored (7, 31, 32, 33)
  kReadOnly,   // answered from the current output format (34 to 36)
  kRefused,    // reported only; set requests fail (37, 38)
};

struct SettingInfo {
  const char* name;  // value name in the store; "UNDEFINED" for ids without one
  SetType type;
  bool text;         // get requests size the value in characters
  uint32_t size;     // bytes a get request needs (text: decided by the value)
  double number;     // default of a numeric value
  const char16_t* defaultText;  // default of a text value (the dump file's is worked out)
};

// The entry of an id; ids above 38 name no setting.
const SettingInfo& SettingOf(uint32_t id);

// Flags are read back as the low 16 bits of the stored value, sign-extended.
bool IsFlag(uint32_t id);

// Where the sample dump goes unless "SamplesDumpFile" says otherwise:
// $XDG_STATE_HOME/lumetto/dump.log (~/.local/state when the variable is unset).
std::u16string DefaultDumpFile();
