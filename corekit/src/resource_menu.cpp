// Menu descriptions and accelerator records of resource libraries.
#include "corekit/resource_menu.h"

#include <cctype>
#include <cstring>

#include "platform/utf.h"

namespace APP_CFG {

namespace {

// Strips spaces, tabs and carriage returns from both ends, so a line ending in CRLF parses the
// same as one ending in LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off s.
std::string_view Word(std::string_view& s) {
  // Leading blanks are skipped first; afterwards s starts at the blank that ended the word, or is
  // empty, and an empty result means nothing was left on the line.
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view word = s.substr(0, end);
  s.remove_prefix(end);
  return word;
}

bool Number(std::string_view word, uint32_t& out) {
  // At most nine digits are accepted, so the value stays below 1,000,000,000 and cannot overflow
  // uint32_t; signs and any other character fail, and out may hold a partial value on failure.
  if (word.empty() || word.size() > 9) return false;
  out = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + uint32_t(c - '0');
  }
  return true;
}

// Takes a quoted text off s.
bool Quoted(std::string_view& s, std::wstring& out) {
  s = Trim(s);
  if (s.empty() || s.front() != '"') return false;
  std::string bytes;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '"') {
      s.remove_prefix(i + 1);
      out = platform::ToWide(bytes);
      return true;
    }
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '"' || s[i + 1] == '\\')) ++i;
    bytes += s[i];
  }
  return false;
}

// Case-insensitive ASCII comparison; the length test comes first, so a mere prefix such as "sep"
// never matches "separator".
bool Equal(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
           return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
         });
}

struct NamedKey {
  const char* name;
  uint16_t key;
};
// A linear table that both directions search; key text matches a name case-insensitively, and key
// numbers map back to the first entry that has them.
constexpr NamedKey kNamedKeys[] = {
    {"Escape", 0x1B}, {"Tab", 0x09},  {"Enter", 0x0D}, {"Space", 0x20},  {"Insert", 0x2D},
    {"Delete", 0x2E}, {"Home", 0x24}, {"End", 0x23},   {"PageUp", 0x21}, {"PageDown", 0x22},
    {"Left", 0x25},   {"Up", 0x26},   {"Right", 0x27}, {"Down", 0x28},
};
// F1 to F12 are taken as twelve consecutive key numbers starting here.
constexpr uint16_t kF1 = 0x70;

}  // namespace

std::optional<Menu> ParseMenu(std::string_view text, std::string* error) {
  Menu menu;
  // A stack of the item lists being filled: the bottom is the top-level list, each popup pushes
  // its own child list, and each end pops one. Only the innermost list grows while a popup is
  // open, so the pointers into the parent vectors stay valid.
  std::vector<std::vector<MenuItem>*> open{&menu.items};
  int line_number = 0;
  // Reports the current line number with the message, but only when the caller passed an error
  // string.
  auto fail = [&](const char* what) -> std::optional<Menu> {
    if (error) *error = "line " + std::to_string(line_number) + ": " + what;
    return std::nullopt;
  };
  while (!text.empty()) {
    // find returns npos when no newline is left, and min clamps that to the text size, so a last
    // line without a newline is still parsed.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    ++line_number;
    // Blank lines and lines starting with '#' are skipped, but they are still counted so that
    // error line numbers match the text.
    if (line.empty() || line.front() == '#') continue;
    const std::string_view keyword = Word(line);
    MenuItem item;
    if (Equal(keyword, "item")) {
      // Number itself caps the value at nine digits; this also limits commands to 16 bits, so
      // "item 70000 ..." fails here.
      if (!Number(Word(line), item.command) || item.command > 0xFFFF)
        return fail("item needs a command number up to 65535");
      if (!Quoted(line, item.text)) return fail("item needs a quoted text");
      const std::string_view flag = Word(line);
      if (Equal(flag, "default")) item.is_default = true;
      else if (!flag.empty()) return fail("unknown word after the item's text");
    } else if (Equal(keyword, "separator")) {
      item.type = MenuItem::Type::Separator;
    } else if (Equal(keyword, "popup")) {
      item.type = MenuItem::Type::Popup;
      if (!Quoted(line, item.text)) return fail("popup needs a quoted text");
      // open.size() counts the top level plus the popups already open, so a popup is refused once
      // kMaxMenuDepth popups are nested.
      if (int(open.size()) > kMaxMenuDepth) return fail("popups nest too deep");
    } else if (Equal(keyword, "end")) {
      if (open.size() == 1) return fail("end without popup");
      open.pop_back();
      // end adds no item; it only closes the innermost popup.
      continue;
    } else {
      return fail("unknown element");
    }
    if (!Trim(line).empty()) return fail("unexpected text at the end of the line");
    // The popup is stored in its parent first, and its own list then becomes the target, so the
    // items that follow go inside it until the matching end.
    open.back()->push_back(std::move(item));
    if (open.back()->back().type == MenuItem::Type::Popup) open.push_back(&open.back()->back().items);
  }
  // The message carries the number of the last line read.
  if (open.size() != 1) return fail("popup without end");
  return menu;
}

std::optional<std::vector<Accelerator>> ParseAccelerators(std::span<const uint8_t> bytes) {
  // Each record is six bytes, holding three little-endian 16-bit fields: modifiers, key and
  // command. A length that is not a multiple of six rejects the whole table, and empty input gives
  // an empty table.
  if (bytes.size() % 6 != 0) return std::nullopt;
  std::vector<Accelerator> table;
  for (size_t i = 0; i < bytes.size(); i += 6) {
    Accelerator a;
    a.modifiers = uint16_t(bytes[i] | bytes[i + 1] << 8);
    a.key = uint16_t(bytes[i + 2] | bytes[i + 3] << 8);
    a.command = uint16_t(bytes[i + 4] | bytes[i + 5] << 8);
    // Any modifier bit other than Shift, Control or Alt rejects the whole table rather than being
    // dropped.
    if (a.modifiers & ~(kAccelShift | kAccelControl | kAccelAlt)) return std::nullopt;
    table.push_back(a);
  }
  return table;
}

// Writes the same layout, low byte first, so ParseAccelerators gives the same table back when its
// modifiers use only the three known bits.
std::vector<uint8_t> AcceleratorBytes(const std::vector<Accelerator>& table) {
  std::vector<uint8_t> out;
  for (const auto& a : table)
    for (uint16_t v : {a.modifiers, a.key, a.command}) out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8));
  return out;
}

std::string AcceleratorKeyText(const Accelerator& a) {
  std::string out;
  // Modifiers always appear in the order Ctrl, Alt, Shift. For example, Control with key kF1 + 2
  // gives "Ctrl+F3", and a key found nowhere gives "#" and its number.
  if (a.modifiers & kAccelControl) out += "Ctrl+";
  if (a.modifiers & kAccelAlt) out += "Alt+";
  if (a.modifiers & kAccelShift) out += "Shift+";
  if ((a.key >= 'A' && a.key <= 'Z') || (a.key >= '0' && a.key <= '9')) return out + char(a.key);
  if (a.key >= kF1 && a.key < kF1 + 12) return out + "F" + std::to_string(a.key - kF1 + 1);
  for (const auto& k : kNamedKeys)
    if (k.key == a.key) return out + k.name;
  return out + "#" + std::to_string(a.key);
}

bool ParseAcceleratorKey(std::string_view text, Accelerator& a) {
  // Modifiers are reset first, but on failure a may still hold modifier bits that were already
  // parsed; the key is written only on success.
  a.modifiers = 0;
  size_t plus;
  // Splits only on a '+' that has text after it. "Shift+a" sets Shift and leaves "a"; a trailing
  // '+' stays in the key text.
  while ((plus = text.find('+')) != std::string_view::npos && plus + 1 < text.size()) {
    const std::string_view modifier = text.substr(0, plus);
    if (Equal(modifier, "Ctrl")) a.modifiers |= kAccelControl;
    else if (Equal(modifier, "Alt")) a.modifiers |= kAccelAlt;
    else if (Equal(modifier, "Shift")) a.modifiers |= kAccelShift;
    else return false;
    text.remove_prefix(plus + 1);
  }
  // Letters are upper-cased, so "ctrl+a" and "Ctrl+A" give the same key, which is the form
  // AcceleratorKeyText prints.
  if (text.size() == 1 && std::isalnum(uint8_t(text[0]))) {
    a.key = uint16_t(std::toupper(uint8_t(text[0])));
    return true;
  }
  uint32_t f = 0;
  // Accepts F1 to F12 in either case. "F0" and "F13" fail, while "f05" passes as F5 because Number
  // accepts leading zeros.
  if (text.size() >= 2 && (text[0] == 'F' || text[0] == 'f') && Number(text.substr(1), f) && f >= 1 && f <= 12) {
    a.key = uint16_t(kF1 + f - 1);
    return true;
  }
  for (const auto& k : kNamedKeys) {
    if (Equal(text, k.name)) {
      a.key = k.key;
      return true;
    }
  }
  return false;
}

}  // namespace APP_CFG
