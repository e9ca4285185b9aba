// IniFile: typed access to one INI file (section, key, value) through the
// library's own INI engine. Nothing is cached: every call reads the file, and
// every write rewrites it atomically (a temporary file renamed over it), so
// changes by other writers are seen at once and a failed write leaves the old
// file whole; a write that changes nothing leaves the file untouched. The file
// is UTF-16 when it starts with a UTF-16 byte-order mark, UTF-8 when it starts
// with a UTF-8 one (kept) or is valid UTF-8, and otherwise Windows-1252, as
// files saved by Windows programs are; writes keep the encoding and the
// file's line ends (LF, CRLF or CR).
//
// Results: writes return 1 on success and 0 on failure (unbound object,
// missing section or key name, a name or value that would not read back as
// written, or a file that could not be read or replaced). Reads of a missing
// key, of a null section or key, or on an unbound object give the default.
#pragma once

#include <cstdint>
#include <memory>

#include "corekit/file_info.h"

namespace APP_CFG {

struct Point {
  int32_t x = 0, y = 0;
};
struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class IniFile {
 public:
  // Called for each string of a double-zero-terminated list; return 0 to stop.
  using DntCallback = int (*)(const wchar_t* text, void* user);
  // The default IsKeyExist reads with: no real value equals it.
  static constexpr const wchar_t* kKeySentinel = L"{63788286-AE30-4D6B-95DF-3B451C1C79F9}";

  explicit IniFile(const wchar_t* path = nullptr);
  // Binds to a copy of info without testing that the file exists.
  explicit IniFile(const CFileInfo& info);
  virtual ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // Binds to path when the file exists, else leaves the object unbound.
  // Returns 1 when bound.
  int SetPath(const wchar_t* path);
  const CFileInfo* GetInfo() const { return info_.get(); }

  // Copies at most size - 1 characters of the value (or def, less its
  // trailing spaces) into out and always terminates it; returns the
  // characters copied. With out null returns the value's full length.
  unsigned long GetString(const wchar_t* section, const wchar_t* key, wchar_t* out, unsigned long size,
                          const wchar_t* def = nullptr) const;
  // A null value writes an empty value (the key stays).
  int WriteString(const wchar_t* section, const wchar_t* key, const wchar_t* value);
  int AppendString(const wchar_t* section, const wchar_t* key, const wchar_t* text);
  int DeleteKey(const wchar_t* section, const wchar_t* key);
  int DeleteSection(const wchar_t* section);

  // Numbers are read as unsigned 32-bit values in the base (2, 8 or 16, any
  // other value meaning 10): leading blanks, an optional sign, "0x" for base
  // 16; out of range gives all bits set. An empty value gives def.
  int GetInt(const wchar_t* section, const wchar_t* key, int def, unsigned char base = 10) const;
  unsigned GetUInt(const wchar_t* section, const wchar_t* key, unsigned def, unsigned char base = 10) const;
  int GetBool(const wchar_t* section, const wchar_t* key, int def) const;
  double GetDouble(const wchar_t* section, const wchar_t* key, double def) const;
  wchar_t GetChar(const wchar_t* section, const wchar_t* key, wchar_t def) const;

  int WriteInt(const wchar_t* section, const wchar_t* key, int value, unsigned char base = 10);
  int WriteUInt(const wchar_t* section, const wchar_t* key, unsigned value, unsigned char base = 10);
  int WriteBool(const wchar_t* section, const wchar_t* key, int flag);
  // Fixed-point text with `precision` decimals (6 when precision <= 0).
  int WriteDouble(const wchar_t* section, const wchar_t* key, double value, int precision = 0);
  int WriteChar(const wchar_t* section, const wchar_t* key, wchar_t c);

  int IncreaseInt(const wchar_t* section, const wchar_t* key, int delta = 1, unsigned char base = 10);
  int IncreaseUInt(const wchar_t* section, const wchar_t* key, unsigned delta = 1, unsigned char base = 10);
  int IncreaseDouble(const wchar_t* section, const wchar_t* key, double delta, int precision = 0);
  int InvertBool(const wchar_t* section, const wchar_t* key);

  // Byte blocks are stored as two upper-case hex digits per byte. Reading
  // copies up to size bytes starting at byte `offset` and returns how many;
  // with data null returns the bytes available from offset. A value with a
  // non-hex character reads as no bytes.
  unsigned long GetDataBlock(const wchar_t* section, const wchar_t* key, void* data, unsigned long size,
                             unsigned long offset = 0) const;
  int WriteDataBlock(const wchar_t* section, const wchar_t* key, const void* data, unsigned long size);
  int AppendDataBlock(const wchar_t* section, const wchar_t* key, const void* data, unsigned long size);
  // Exactly 8 (16) bytes, 32-bit little-endian fields; anything else gives def.
  Point GetPoint(const wchar_t* section, const wchar_t* key, Point def) const;
  Rect GetRect(const wchar_t* section, const wchar_t* key, Rect def) const;
  int WritePoint(const wchar_t* section, const wchar_t* key, Point point);
  int WriteRect(const wchar_t* section, const wchar_t* key, Rect rect);

  // Lists are strings each ended by a zero, the list ended by one more zero.
  // The value split at `delimiter` (default ","; an empty delimiter copies
  // the value whole), items trimmed when `trim` is set, empty items dropped.
  // Returns the characters written excluding the final zero; with out null,
  // the buffer size the list needs.
  unsigned long GetArray(const wchar_t* section, const wchar_t* key, wchar_t* out, unsigned long size,
                         const wchar_t* delimiter = nullptr, int trim = 1) const;
  // The section's "key=value" lines. Returns the characters written excluding
  // the final zero (size - 2 when the list had to be cut); with out null,
  // the size needed plus one.
  unsigned long GetKeyLines(const wchar_t* section, wchar_t* out, unsigned long size) const;
  // The section's key names. Returns the characters written excluding the
  // final zero; with out null, the buffer size needed.
  unsigned long GetKeyNames(const wchar_t* section, wchar_t* out, unsigned long size) const;
  // Section names, sized and cut like GetKeyLines.
  unsigned long GetSectionNames(wchar_t* out, unsigned long size) const;

  int IsSectionExist(const wchar_t* section) const;
  // A key written with an empty value exists.
  int IsKeyExist(const wchar_t* section, const wchar_t* key) const;

  // Copying fails when a name is null, the names are the same (ignoring
  // case), the source is missing, or fail_if_exists is set and the target
  // exists. Each operation is one atomic rewrite of the file.
  int CopySection(const wchar_t* from, const wchar_t* to, int fail_if_exists);
  int CopyKey(const wchar_t* from_section, const wchar_t* from_key, const wchar_t* to_section, const wchar_t* to_key,
              int fail_if_exists);
  int MoveSection(const wchar_t* from, const wchar_t* to, int fail_if_exists);
  int MoveKey(const wchar_t* from_section, const wchar_t* from_key, const wchar_t* to_section, const wchar_t* to_key,
              int fail_if_exists);

  // Null or empty text gives def; "true" or "yes" (any case) give 1; else a
  // base-10 integer: nonzero gives 1, zero or no number gives 0.
  static int StringToBool(const wchar_t* text, int def);
  // Calls callback for each string of a double-zero-terminated list; 0 as
  // soon as a callback returns 0 (or for a null list or callback), else 1.
  static int ParseDNTString(const wchar_t* list, DntCallback callback, void* user);

 private:
  std::unique_ptr<CFileInfo> info_;
};

}  // namespace APP_CFG
