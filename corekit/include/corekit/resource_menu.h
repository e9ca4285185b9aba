// Menus and accelerator tables of a resource library.
//
// A menu is UTF-8 text, one element per line (blank lines and lines starting
// with "#" are skipped, leading blanks ignored):
//   item <command> "<text>" [default]
//   separator
//   popup "<text>"   ... elements ...   end
// Texts are quoted; \" and \\ stand for themselves; "&" marks the mnemonic.
//
// An accelerator table is a list of 6-byte records, little-endian:
// modifiers (u16, kAccel* bits), key (u16, a virtual-key code), command (u16).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace APP_CFG {

struct MenuItem {
  enum class Type { Command, Separator, Popup };
  Type type = Type::Command;
  uint32_t command = 0;
  std::wstring text;
  bool is_default = false;
  std::vector<MenuItem> items;  // a popup's contents
};

struct Menu {
  std::vector<MenuItem> items;
};

// Popups nest at most this deep; deeper menus are refused.
inline constexpr int kMaxMenuDepth = 8;

// The parsed menu, or nothing when the text breaks the grammar. With error
// given, it receives "line N: what is wrong".
std::optional<Menu> ParseMenu(std::string_view text, std::string* error = nullptr);

inline constexpr uint16_t kAccelShift = 0x1;
inline constexpr uint16_t kAccelControl = 0x2;
inline constexpr uint16_t kAccelAlt = 0x4;

struct Accelerator {
  uint16_t modifiers = 0;
  uint16_t key = 0;
  uint16_t command = 0;
};

// Nothing when the bytes are not whole records or hold an unknown modifier bit.
std::optional<std::vector<Accelerator>> ParseAccelerators(std::span<const uint8_t> bytes);
std::vector<uint8_t> AcceleratorBytes(const std::vector<Accelerator>& table);

// "Ctrl+Shift+F1" and back. Keys are letters, digits, F1 to F12 and the
// named keys (Escape, Tab, Enter, Space, Insert, Delete, Home, End, PageUp,
// PageDown, Left, Up, Right, Down). Parsing is case-insensitive.
std::string AcceleratorKeyText(const Accelerator& accelerator);
bool ParseAcceleratorKey(std::string_view text, Accelerator& accelerator);

}  // namespace APP_CFG
