// The per-user key store: registry-like keys ("Software\Lumetto\Settings")
// holding named, typed values, kept in one text file per user under
// $XDG_CONFIG_HOME/lumetto/. Key and value names compare without regard to
// case and keep the case they were written with.
//
// Every change is a read-modify-write of the whole file under an exclusive
// lock, written to a temporary file and renamed into place, so two processes
// writing at once lose nothing and a reader never sees half a file; the
// temporaries of writers that died are removed by the next change. The lock
// and temporary files are never opened through a symbolic link. The folder
// and file are created owner-only, and an existing store folder of ours with
// looser modes is tightened. A file that cannot be parsed is reported once,
// renamed aside (never over an earlier copy) and treated as empty.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class ValueType : uint8_t { kSz, kExpandSz, kBinary, kDword, kByte, kDouble };

struct RegValue {
  ValueType type = ValueType::kDword;
  uint32_t dword = 0;          // kDword
  uint8_t byte = 0;            // kByte
  double real = 0;             // kDouble
  std::u16string text;         // kSz, kExpandSz (without terminator)
  std::vector<uint8_t> bytes;  // kBinary

  static RegValue Dword(uint32_t v);
  static RegValue Byte(uint8_t v);
  static RegValue Double(double v);
  static RegValue Sz(std::u16string v);
  static RegValue ExpandSz(std::u16string v);
  static RegValue Binary(std::vector<uint8_t> v);

  friend bool operator==(const RegValue&, const RegValue&) = default;
};

class KeyStore {
 public:
  // $XDG_CONFIG_HOME/lumetto/user.reg, with ~/.config when the variable is unset.
  static std::filesystem::path CurrentUserFile();

  explicit KeyStore(std::filesystem::path file = CurrentUserFile());

  // Opens the key, creating it (and the file) when missing; false when the
  // store cannot be written.
  bool CreateKey(const std::string& key);
  bool HasKey(const std::string& key) const;

  std::optional<RegValue> Read(const std::string& key, const std::string& name) const;
  // Creates the key when missing.
  bool Write(const std::string& key, const std::string& name, const RegValue& value);
  // True when the value is gone afterwards (also when it never existed).
  bool Delete(const std::string& key, const std::string& name);
  // The key's values in the order they were first written.
  std::vector<std::pair<std::string, RegValue>> Values(const std::string& key) const;

  const std::filesystem::path& File() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace platform
