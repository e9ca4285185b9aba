// The key store's file: a text form in the manner of registry exports, so a
// person can read and mend it.
//
//   [Software\Lumetto\Settings]
//   "SourceDevice"=sz:"/dev/video0"
//   "ForgetTime"=dword:00003a98
//   "InternalEdgeWidth"=byte:04
//   "CorrectionDifferenceThreshold"=double:12
//   "Data"=hex:01,ff
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_store.h"

namespace platform::keystore {

struct Key {
  std::string name;
  std::vector<std::pair<std::string, RegValue>> values;
};
using Document = std::vector<Key>;

// Empty optional when the text is damaged.
std::optional<Document> Parse(std::string_view text);
std::string Format(const Document& doc);

// Names compare as the registry compares them: without regard to case.
bool SameName(std::string_view a, std::string_view b);
// Key names are kept on one line between brackets.
bool ValidKeyName(std::string_view key);

}  // namespace platform::keystore
