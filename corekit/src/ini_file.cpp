// IniFile: typed values over the INI engine.
#include "corekit/ini_file.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "ini_document.h"
#include "ini_store.h"
#include "ini_values.h"
#include "path_text.h"

namespace APP_CFG {

namespace {

using detail::IniDocument;

// Unlike TrimBlanks in the engine, this also trims CR and LF.
bool IsTrimmed(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring_view TrimAll(std::wstring_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

// Writes items as a double-zero-terminated list the way the profile
// functions do: the count excludes the final zero, and a list that does not
// fit is cut at size - 2 characters and the count is size - 2.
unsigned long WriteProfileList(const std::vector<std::wstring>& items, wchar_t* out, unsigned long size) {
  // Each item is followed by a zero; the second terminating zero is added when writing.
  std::wstring flat;
  for (const auto& item : items) flat += item, flat += L'\0';
  // With out null it returns the size needed: items "a" and "bc" give flat "a\0bc\0", which is 5,
  // so 7.
  if (!out) return (unsigned long)flat.size() + 2;
  if (size < 2) {
    // Size 0 writes nothing and size 1 writes a single zero; both report 0.
    if (size == 1) out[0] = 0;
    return 0;
  }
  // Items "a" and "bc" with size 6 write all 6 characters and report 5.
  if (flat.size() + 1 <= size) {
    std::wmemcpy(out, flat.data(), flat.size());
    out[flat.size()] = 0;
    // An empty list is written as two zeros, so readers see an empty list.
    if (flat.empty() && size > 1) out[1] = 0;
    return (unsigned long)flat.size();
  }
  // Cuts wherever size - 2 falls, even inside an item. With flat "a\0bc\0" and size 4 it writes
  // "a\0\0\0" and reports 2.
  std::wmemcpy(out, flat.data(), size - 2);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

// Writes items each ended by a zero and one more zero, stopping at the first
// item that does not fit; with `cut` set that item is shortened to fit and
// ends the list. Returns the characters written excluding the final zero, or
// with out null the buffer size needed.
unsigned long WriteItemList(const std::vector<std::wstring>& items, wchar_t* out, unsigned long size, bool cut) {
  if (!out) {
    // One character for the final zero plus each item's length and its zero.
    unsigned long need = 1;
    for (const auto& item : items) need += (unsigned long)item.size() + 1;
    return need;
  }
  if (size == 0) return 0;
  unsigned long written = 0;
  for (const auto& item : items) {
    // room is what is left after keeping one character for the final zero.
    const unsigned long room = size - written - 1;  // one kept for the final zero
    if (item.size() + 1 <= room) {
      std::wmemcpy(out + written, item.data(), item.size());
      written += (unsigned long)item.size();
      out[written++] = 0;
      continue;
    }
    // A cut needs at least one character and its zero. For example, size 6 with "abc" then "defg"
    // leaves room 1 for "defg", so it is dropped and 4 is reported.
    if (cut && room >= 2) {
      std::wmemcpy(out + written, item.data(), room - 1);
      written += room - 1;
      out[written++] = 0;
    }
    break;
  }
  out[written] = 0;
  return written;
}

}  // namespace

IniFile::IniFile(const wchar_t* path) { SetPath(path); }

IniFile::IniFile(const CFileInfo& info) {
  // An empty info leaves the file unbound.
  if (!info.IsEmpty()) info_ = std::make_unique<CFileInfo>(info);
}

IniFile::~IniFile() = default;

// Unbinds first, so a failed SetPath leaves no file bound rather than the previous one.
int IniFile::SetPath(const wchar_t* path) {
  info_.reset();
  if (!path) return 0;
  auto info = std::make_unique<CFileInfo>(path);
  if (info->IsEmpty()) return 0;
  info_ = std::move(info);
  return 1;
}

namespace {

// The bound file's path for the engine, or nothing when unbound.
std::optional<std::string> FilePath(const CFileInfo* info) {
  if (!info || info->IsEmpty()) return std::nullopt;
  return detail::NativePath(info->GetFilePath());
}

// Loads the document anew on every call, so every getter reads the file's current contents.
std::optional<IniDocument> Load(const CFileInfo* info) {
  const auto path = FilePath(info);
  IniDocument doc;
  if (!path || !detail::LoadIni(*path, doc)) return std::nullopt;
  return doc;
}

// Reports 1 only when a file is bound and EditIni reports success for the callback.
int Edit(const CFileInfo* info, const std::function<bool(IniDocument&)>& edit) {
  const auto path = FilePath(info);
  return path && detail::EditIni(*path, edit) ? 1 : 0;
}

// The value of section/key, or def (empty when null) when it is missing.
// The default loses its trailing spaces, as the profile functions do; tabs
// and leading spaces stay.
std::wstring ReadValue(const CFileInfo* info, const wchar_t* section, const wchar_t* key, const wchar_t* def) {
  std::wstring fallback = def ? def : L"";
  // Trailing spaces are cut: "abc  " gives "abc". An all-space default gives npos, which plus 1 is
  // 0, so it becomes empty.
  fallback.erase(fallback.find_last_not_of(L' ') + 1);
  if (!section || !key) return fallback;
  const auto doc = Load(info);
  if (!doc) return fallback;
  auto value = doc->GetValue(section, key);
  // A key that is present but empty returns the empty value, not the default.
  return value ? std::move(*value) : fallback;
}

}  // namespace

// With out null it returns the value's full length. Otherwise it copies at most size - 1
// characters and returns the number copied: "hello" with size 4 gives "hel" and 3.
unsigned long IniFile::GetString(const wchar_t* section, const wchar_t* key, wchar_t* out, unsigned long size,
                                 const wchar_t* def) const {
  // Clearing first leaves an empty string in out on every path.
  if (out && size) out[0] = 0;
  const std::wstring value = ReadValue(info_.get(), section, key, def);
  if (!out) return (unsigned long)value.size();
  if (size == 0) return 0;
  const size_t n = std::min<size_t>(value.size(), size - 1);
  std::wmemcpy(out, value.data(), n);
  out[n] = 0;
  return (unsigned long)n;
}

int IniFile::WriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
  if (!section || !key) return 0;
  // A null value writes the key with nothing after "=".
  const std::wstring text = value ? value : L"";
  return Edit(info_.get(), [&](IniDocument& doc) { return doc.SetValue(section, key, text); });
}

int IniFile::AppendString(const wchar_t* section, const wchar_t* key, const wchar_t* text) {
  if (!section || !key || !text) return 0;
  const std::wstring addition = text;
  return Edit(info_.get(), [&](IniDocument& doc) {
    // The read and the write happen in the same edit; a missing key counts as empty.
    return doc.SetValue(section, key, doc.GetValue(section, key).value_or(L"") + addition);
  });
}

int IniFile::DeleteKey(const wchar_t* section, const wchar_t* key) {
  if (!section || !key) return 0;
  // Succeeds even when the key is absent, because the callback always reports true.
  return Edit(info_.get(), [&](IniDocument& doc) {
    doc.DeleteKey(section, key);
    return true;
  });
}

int IniFile::DeleteSection(const wchar_t* section) {
  if (!section) return 0;
  // Like DeleteKey, this succeeds whether or not the section exists.
  return Edit(info_.get(), [&](IniDocument& doc) {
    doc.DeleteSection(section);
    return true;
  });
}

int IniFile::GetInt(const wchar_t* section, const wchar_t* key, int def, unsigned char base) const {
  // Reuses the unsigned read; def and the result are converted to and from unsigned.
  return int(GetUInt(section, key, unsigned(def), base));
}

unsigned IniFile::GetUInt(const wchar_t* section, const wchar_t* key, unsigned def, unsigned char base) const {
  const std::wstring value = ReadValue(info_.get(), section, key, nullptr);
  // A missing key and a key with an empty value both give def.
  return value.empty() ? def : detail::ParseUnsigned(value, base);
}

int IniFile::GetBool(const wchar_t* section, const wchar_t* key, int def) const {
  // An empty or missing value makes StringToBool return def.
  return StringToBool(ReadValue(info_.get(), section, key, nullptr).c_str(), def);
}

double IniFile::GetDouble(const wchar_t* section, const wchar_t* key, double def) const {
  const std::wstring value = ReadValue(info_.get(), section, key, nullptr);
  return value.empty() ? def : detail::ParseDouble(value);
}

wchar_t IniFile::GetChar(const wchar_t* section, const wchar_t* key, wchar_t def) const {
  const std::wstring value = ReadValue(info_.get(), section, key, nullptr);
  // Only the first character of the value is returned.
  return value.empty() ? def : value[0];
}

int IniFile::WriteInt(const wchar_t* section, const wchar_t* key, int value, unsigned char base) {
  return WriteString(section, key, detail::FormatSigned(value, base).c_str());
}

int IniFile::WriteUInt(const wchar_t* section, const wchar_t* key, unsigned value, unsigned char base) {
  return WriteString(section, key, detail::FormatUnsigned(value, base).c_str());
}

int IniFile::WriteBool(const wchar_t* section, const wchar_t* key, int flag) {
  // Booleans are always stored as 1 or 0 in base 10.
  return WriteInt(section, key, flag ? 1 : 0, 10);
}

int IniFile::WriteDouble(const wchar_t* section, const wchar_t* key, double value, int precision) {
  const std::wstring text = detail::FormatDouble(value, precision);
  // An empty formatting result writes nothing and reports 0.
  return text.empty() ? 0 : WriteString(section, key, text.c_str());
}

int IniFile::WriteChar(const wchar_t* section, const wchar_t* key, wchar_t c) {
  const wchar_t text[2] = {c, 0};
  return WriteString(section, key, text);
}

int IniFile::IncreaseInt(const wchar_t* section, const wchar_t* key, int delta, unsigned char base) {
  // Wraps modulo 2^32 like the stored 32 bits do.
  const uint32_t sum = uint32_t(GetInt(section, key, 0, base)) + uint32_t(delta);
  return WriteInt(section, key, int(sum), base);
}

int IniFile::IncreaseUInt(const wchar_t* section, const wchar_t* key, unsigned delta, unsigned char base) {
  // Unsigned addition wraps modulo 2^32 too.
  return WriteUInt(section, key, GetUInt(section, key, 0, base) + delta, base);
}

int IniFile::IncreaseDouble(const wchar_t* section, const wchar_t* key, double delta, int precision) {
  return WriteDouble(section, key, GetDouble(section, key, 0.0) + delta, precision);
}

int IniFile::InvertBool(const wchar_t* section, const wchar_t* key) {
  // A missing key reads as false, so the first inversion writes 1.
  return WriteBool(section, key, !GetBool(section, key, 0));
}

// The value is read as pairs of hex digits, one byte per pair. An odd final digit is ignored
// because n is half the length, and any non-hex character makes the call return 0. With data null
// it returns the bytes available from offset. For example, "0A1B2C" with offset 1 and size 1 gives
// 0x1B and returns 1.
unsigned long IniFile::GetDataBlock(const wchar_t* section, const wchar_t* key, void* data, unsigned long size,
                                    unsigned long offset) const {
  const std::wstring value = ReadValue(info_.get(), section, key, nullptr);
  const size_t n = value.size() / 2;
  // The offset check comes before the hex check, so an offset past the end returns 0 for any
  // value.
  if (offset >= n) return 0;
  auto nibble = [](wchar_t c) -> int {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
  };
  if (std::any_of(value.begin(), value.end(), [&](wchar_t c) { return nibble(c) < 0; })) return 0;
  if (!data) return (unsigned long)(n - offset);
  const size_t k = std::min<size_t>(n - offset, size);
  auto* bytes = static_cast<unsigned char*>(data);
  for (size_t i = 0; i < k; ++i) {
    const size_t at = 2 * (offset + i);
    bytes[i] = (unsigned char)(nibble(value[at]) << 4 | nibble(value[at + 1]));
  }
  return (unsigned long)k;
}

int IniFile::WriteDataBlock(const wchar_t* section, const wchar_t* key, const void* data, unsigned long size) {
  if (!data) return 0;
  return WriteString(section, key, detail::HexFromBytes(data, size).c_str());
}

int IniFile::AppendDataBlock(const wchar_t* section, const wchar_t* key, const void* data, unsigned long size) {
  if (!data) return 0;
  return AppendString(section, key, detail::HexFromBytes(data, size).c_str());
}

namespace {

// Bytes are assembled in little-endian order whatever the host's byte order.
int32_t LittleEndian32(const unsigned char* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void PutLittleEndian32(unsigned char* p, int32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = (unsigned char)(uint32_t(value) >> (8 * i));
}

}  // namespace

Point IniFile::GetPoint(const wchar_t* section, const wchar_t* key, Point def) const {
  unsigned char bytes[8];
  // The first call requires exactly 8 bytes, so any other length gives def; the second call
  // decodes them.
  if (GetDataBlock(section, key, nullptr, 0, 0) != 8 || GetDataBlock(section, key, bytes, 8, 0) != 8) return def;
  return Point{LittleEndian32(bytes), LittleEndian32(bytes + 4)};
}

Rect IniFile::GetRect(const wchar_t* section, const wchar_t* key, Rect def) const {
  unsigned char bytes[16];
  // Four 32-bit fields need exactly 16 bytes.
  if (GetDataBlock(section, key, nullptr, 0, 0) != 16 || GetDataBlock(section, key, bytes, 16, 0) != 16) return def;
  return Rect{LittleEndian32(bytes), LittleEndian32(bytes + 4), LittleEndian32(bytes + 8), LittleEndian32(bytes + 12)};
}

int IniFile::WritePoint(const wchar_t* section, const wchar_t* key, Point point) {
  unsigned char bytes[8];
  PutLittleEndian32(bytes, point.x);
  PutLittleEndian32(bytes + 4, point.y);
  // Stored as 16 hex digits, x first and then y.
  return WriteDataBlock(section, key, bytes, sizeof bytes);
}

int IniFile::WriteRect(const wchar_t* section, const wchar_t* key, Rect rect) {
  unsigned char bytes[16];
  PutLittleEndian32(bytes, rect.left);
  PutLittleEndian32(bytes + 4, rect.top);
  PutLittleEndian32(bytes + 8, rect.right);
  PutLittleEndian32(bytes + 12, rect.bottom);
  return WriteDataBlock(section, key, bytes, sizeof bytes);
}

// Splits the value at the delimiter (default ","), optionally trims each item and drops empty
// items. The result is written as a zero-terminated list, cutting the item that does not fit. For
// example, "a, b,,c" with trim writes "a\0b\0c\0\0" and returns 6. An empty delimiter returns the
// whole value as one string.
unsigned long IniFile::GetArray(const wchar_t* section, const wchar_t* key, wchar_t* out, unsigned long size,
                                const wchar_t* delimiter, int trim) const {
  if (out && size) out[0] = 0;
  // Two zeros make an empty list, so every early return leaves a well-formed empty list.
  if (out && size > 1) out[1] = 0;
  const std::wstring value = ReadValue(info_.get(), section, key, nullptr);
  if (value.empty()) return 0;
  if (delimiter && !*delimiter) {
    // The whole-value case reports length + 1 when out is null.
    if (!out) return (unsigned long)value.size() + 1;
    if (size == 0) return 0;
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::wmemcpy(out, value.data(), n);
    out[n] = 0;
    return (unsigned long)n;
  }
  const std::wstring_view sep = delimiter ? delimiter : L",";
  std::vector<std::wstring> items;
  size_t from = 0;
  for (;;) {
    // The delimiter is searched as a whole string, so it may be several characters long.
    const size_t at = value.find(sep, from);
    std::wstring_view item =
        std::wstring_view(value).substr(from, at == std::wstring::npos ? std::wstring::npos : at - from);
    if (trim) item = TrimAll(item);
    if (!item.empty()) items.emplace_back(item);
    if (at == std::wstring::npos) break;
    from = at + sep.size();
  }
  return WriteItemList(items, out, size, true);
}

// Returns the section's "key=value" lines with the cutting rules of WriteProfileList.
unsigned long IniFile::GetKeyLines(const wchar_t* section, wchar_t* out, unsigned long size) const {
  std::vector<std::wstring> lines;
  if (section)
    if (const auto doc = Load(info_.get())) lines = doc->SectionLines(section);
  return WriteProfileList(lines, out, size);
}

unsigned long IniFile::GetKeyNames(const wchar_t* section, wchar_t* out, unsigned long size) const {
  std::vector<std::wstring> names;
  if (section)
    if (const auto doc = Load(info_.get()))
      for (const std::wstring& line : doc->SectionLines(section)) {
        const size_t equals = line.find(L'=');
        // Lines without "=" are skipped, and so is a line "=x" whose key is empty.
        if (equals == std::wstring::npos || equals == 0) continue;
        const std::wstring_view name = TrimAll(std::wstring_view(line).substr(0, equals));
        if (!name.empty()) names.emplace_back(name);
      }
  // No cut here: a name that does not fit is left out whole.
  return WriteItemList(names, out, size, false);
}

unsigned long IniFile::GetSectionNames(wchar_t* out, unsigned long size) const {
  std::vector<std::wstring> names;
  if (const auto doc = Load(info_.get())) names = doc->SectionNames();
  return WriteProfileList(names, out, size);
}

int IniFile::IsSectionExist(const wchar_t* section) const {
  if (!section) return 0;
  const auto doc = Load(info_.get());
  return doc && doc->HasSection(section) ? 1 : 0;
}

int IniFile::IsKeyExist(const wchar_t* section, const wchar_t* key) const {
  if (!section || !key || !info_) return 0;
  // The key counts as present when the read differs from kKeySentinel. A stored value that reads
  // as the sentinel itself counts as missing.
  return ReadValue(info_.get(), section, key, kKeySentinel) != kKeySentinel ? 1 : 0;
}

namespace {

// One rewrite that copies (and with `move` removes) a section.
int CopySectionEdit(const CFileInfo* info, const wchar_t* from, const wchar_t* to, int fail_if_exists, bool move) {
  // The same name is refused: DeleteSection(to) would remove the source, and with move the copy
  // would be deleted too.
  if (!from || !to || detail::SameName(from, to)) return 0;
  return Edit(info, [&](IniDocument& doc) {
    if (!doc.HasSection(from) || (fail_if_exists && doc.HasSection(to))) return false;
    // The copy is normalised: comments and blank lines are left out and each entry is written as
    // trimmed "key=value".
    const auto lines = doc.SectionLines(from);
    // The target's first section is removed first, so ReplaceSection writes the copy to a section
    // with no old entries.
    doc.DeleteSection(to);
    if (!doc.ReplaceSection(to, lines)) return false;
    if (move) doc.DeleteSection(from);
    return true;
  });
}

int CopyKeyEdit(const CFileInfo* info, const wchar_t* from_section, const wchar_t* from_key, const wchar_t* to_section,
                const wchar_t* to_key, int fail_if_exists, bool move) {
  if (!from_section || !from_key || !to_section || !to_key) return 0;
  // The same section and key are refused, because with move the value would be deleted right after
  // being set.
  if (detail::SameName(from_section, to_section) && detail::SameName(from_key, to_key)) return 0;
  return Edit(info, [&](IniDocument& doc) {
    const auto value = doc.GetValue(from_section, from_key);
    if (!value || (fail_if_exists && doc.GetValue(to_section, to_key))) return false;
    // GetValue strips enclosing quotes, so a quoted value is copied without them.
    if (!doc.SetValue(to_section, to_key, *value)) return false;
    if (move) doc.DeleteKey(from_section, from_key);
    return true;
  });
}

}  // namespace

int IniFile::CopySection(const wchar_t* from, const wchar_t* to, int fail_if_exists) {
  return CopySectionEdit(info_.get(), from, to, fail_if_exists, false);
}

int IniFile::MoveSection(const wchar_t* from, const wchar_t* to, int fail_if_exists) {
  return CopySectionEdit(info_.get(), from, to, fail_if_exists, true);
}

int IniFile::CopyKey(const wchar_t* from_section, const wchar_t* from_key, const wchar_t* to_section,
                     const wchar_t* to_key, int fail_if_exists) {
  return CopyKeyEdit(info_.get(), from_section, from_key, to_section, to_key, fail_if_exists, false);
}

int IniFile::MoveKey(const wchar_t* from_section, const wchar_t* from_key, const wchar_t* to_section,
                     const wchar_t* to_key, int fail_if_exists) {
  return CopyKeyEdit(info_.get(), from_section, from_key, to_section, to_key, fail_if_exists, true);
}

// "true" and "yes" (any case) give 1. Otherwise it skips leading whitespace and one sign, and the
// value is true when any digit before the first non-digit is non-zero. "007" and " 1x" give 1,
// while "-0", "on" and "false" give 0. Only a null or empty text gives def.
int IniFile::StringToBool(const wchar_t* text, int def) {
  if (!text || !*text) return def;
  if (detail::SameName(text, L"true") || detail::SameName(text, L"yes")) return 1;
  // Any nonzero base-10 number is true; the sign does not matter.
  std::wstring_view t = text;
  size_t i = 0;
  while (i < t.size() && (t[i] == L' ' || t[i] == L'\t' || t[i] == L'\r' || t[i] == L'\n')) ++i;
  if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) ++i;
  for (; i < t.size() && t[i] >= L'0' && t[i] <= L'9'; ++i)
    if (t[i] != L'0') return 1;
  return 0;
}

// Walks a list of zero-terminated strings ended by an empty one and calls callback for each. The
// first zero from callback stops the walk and returns 0. A list that starts with a zero calls
// nothing and returns 1.
int IniFile::ParseDNTString(const wchar_t* list, DntCallback callback, void* user) {
  if (!list || !callback) return 0;
  for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1)
    if (!callback(p, user)) return 0;
  return 1;
}

}  // namespace APP_CFG
