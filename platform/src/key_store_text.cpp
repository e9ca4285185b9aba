/*
 * Converts between a Document, an ordered list of keys each holding named typed values, and a
 * line-based text. Parse reads line by line, skips blank lines and lines starting with ';', opens
 * a new key at each bracketed line, and appends each "name"=kind:data line to the key opened last.
 * Any malformed line makes the whole parse fail. Format writes the header, then each key and its
 * values in order, through AppendQuoted and AppendValue, which produce the forms that TakeQuoted
 * and ParseValue accept.
 */
#include "key_store_text.h"

#include <charconv>
#include <cinttypes>
#include <cstdio>

#include "platform/utf.h"

namespace platform::keystore {
namespace {

// Starts with ';', so Parse skips it as a comment line.
constexpr std::string_view kHeader = "; Lumetto key store\n";

// Folds only ASCII A-Z; every other byte, UTF-8 bytes included, is returned unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Escapes quote and backslash with a backslash, and control bytes (below 0x20, and 0x7F) as \xNN,
// so a tab becomes \x09. Bytes 0x80 and above pass through as they are, which keeps UTF-8 text and
// any name on a single line.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    const auto u = uint8_t(c);
    if (c == '"' || c == '\\') {
      out += '\\', out += c;
    } else if (u < 0x20 || u == 0x7F) {
      // Holds backslash, 'x', two digits and the terminator.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
}

// Returns 0 to 15 for a hex digit of either case, else -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a quoted text at the front of s, leaving s after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& s) {
  if (s.empty() || s[0] != '"') return std::nullopt;
  std::string out;
  size_t i = 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    if (s[i] == 'x') {
      // Both digits must lie inside s, so a text ending in "\x4 fails here.
      if (i + 2 >= s.size()) return std::nullopt;
      const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += char(hi * 16 + lo);
      i += 2;
    } else if (s[i] == '"' || s[i] == '\\') {
      out += s[i];
    } else {
      return std::nullopt;
    }
  }
  // The loop ran off the end without finding the closing quote.
  if (i == s.size()) return std::nullopt;
  s.remove_prefix(i + 1);
  return out;
}

template <typename T>
bool ParseNumber(std::string_view s, T& out, int base) {
  // Requires the whole text to be consumed, so trailing characters fail; a value too large for T
  // yields an error code and also fails.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
  return ec == std::errc() && end == s.data() + s.size();
}

std::optional<RegValue> ParseValue(std::string_view kind, std::string_view data) {
  if (kind == "dword") {
    uint32_t v;
    // Exactly eight digits, the width Format writes: "00003a98" gives 15000, while "3a98" fails.
    if (data.size() != 8 || !ParseNumber(data, v, 16)) return std::nullopt;
    return RegValue::Dword(v);
  }
  if (kind == "byte") {
    uint8_t v;
    if (data.size() != 2 || !ParseNumber(data, v, 16)) return std::nullopt;
    return RegValue::Byte(v);
  }
  if (kind == "double") {
    double v;
    const auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), v);
    if (ec != std::errc() || end != data.data() + data.size()) return std::nullopt;
    return RegValue::Double(v);
  }
  if (kind == "sz" || kind == "expand_sz") {
    // The data must be one quoted text with nothing after it.
    auto text = TakeQuoted(data);
    if (!text || !data.empty()) return std::nullopt;
    return kind == "sz" ? RegValue::Sz(ToUtf16(*text)) : RegValue::ExpandSz(ToUtf16(*text));
  }
  if (kind == "hex") {
    std::vector<uint8_t> bytes;
    // Takes hex pairs separated by single commas: "01,ff" gives {0x01, 0xff}, while "1", "01," and
    // "01,,ff" fail. Empty data gives an empty byte list.
    while (!data.empty()) {
      if (data.size() < 2) return std::nullopt;
      const int hi = HexDigit(data[0]), lo = HexDigit(data[1]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes.push_back(uint8_t(hi * 16 + lo));
      data.remove_prefix(2);
      if (!data.empty()) {
        // A comma must be followed by another pair, so a trailing comma fails.
        if (data[0] != ',' || data.size() == 1) return std::nullopt;
        data.remove_prefix(1);
      }
    }
    return RegValue::Binary(std::move(bytes));
  }
  // An unknown kind makes the line, and so the whole parse, fail.
  return std::nullopt;
}

void AppendValue(std::string& out, const RegValue& v) {
  char buf[40];
  switch (v.type) {
    case ValueType::kDword:
      std::snprintf(buf, sizeof buf, "dword:%08" PRIx32, v.dword);
      out += buf;
      break;
    case ValueType::kByte:
      std::snprintf(buf, sizeof buf, "byte:%02x", v.byte);
      out += buf;
      break;
    case ValueType::kDouble: {
      // Shortest text that reads back as the same double.
      const auto r = std::to_chars(buf, buf + sizeof buf, v.real);
      out += "double:";
      // to_chars writes no terminator; r.ptr marks where its text ends.
      out.append(buf, r.ptr);
      break;
    }
    case ValueType::kSz:
    case ValueType::kExpandSz:
      out += v.type == ValueType::kSz ? "sz:" : "expand_sz:";
      // The UTF-16 text is written as UTF-8; ParseValue converts it back with ToUtf16.
      AppendQuoted(out, ToUtf8(v.text));
      break;
    case ValueType::kBinary:
      out += "hex:";
      for (size_t i = 0; i < v.bytes.size(); ++i) {
        // The comma goes before every byte except the first.
        std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.bytes[i]);
        out += buf;
      }
      break;
  }
}

}  // namespace

// Equal only at equal length, byte by byte after ASCII folding: "Software" matches "SOFTWARE", but
// non-ASCII bytes must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Rejects an empty name, control bytes (newline among them) and brackets, so a name fits on one
// header line between its own brackets.
bool ValidKeyName(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key)
    if (uint8_t(c) < 0x20 || c == ']' || c == '[') return false;
  return true;
}

std::optional<Document> Parse(std::string_view text) {
  Document doc;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline is taken whole.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    // Accepts CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // "[" alone fails here because its last character is not ']'. "[]" passes this check but
      // yields an empty name, which ValidKeyName rejects.
      if (line.back() != ']') return std::nullopt;
      const std::string_view name = line.substr(1, line.size() - 2);
      if (!ValidKeyName(name)) return std::nullopt;
      // Repeated key names become separate entries; nothing is merged.
      doc.push_back({std::string(name), {}});
      continue;
    }
    // A value line before any key header fails.
    if (doc.empty()) return std::nullopt;
    auto name = TakeQuoted(line);
    // No spaces are allowed between the closing quote and '='.
    if (!name || line.empty() || line[0] != '=') return std::nullopt;
    line.remove_prefix(1);
    // Splits at the first colon. Kinds contain no colon, so colons inside the data, such as in
    // quoted text, stay in the data.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    auto value = ParseValue(line.substr(0, colon), line.substr(colon + 1));
    if (!value) return std::nullopt;
    doc.back().values.emplace_back(std::move(*name), std::move(*value));
  }
  return doc;
}

std::string Format(const Document& doc) {
  std::string out(kHeader);
  for (const Key& key : doc) {
    // A blank line separates the keys.
    out += '\n';
    out += '[', out += key.name, out += "]\n";
    for (const auto& [name, value] : key.values) {
      AppendQuoted(out, name);
      out += '=';
      AppendValue(out, value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace platform::keystore
