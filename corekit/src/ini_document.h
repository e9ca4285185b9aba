// IniDocument: the INI engine. Parses the text of an INI file into lines and
// answers and edits it the way the Windows profile functions do: section and
// key names match without regard to case, the first match wins, values lose
// surrounding blanks, and an edit rewrites only the lines it concerns, so
// comments, order, line endings and other sections stay byte for byte.
// Lines before the first section belong to no section and are only kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace APP_CFG::detail {

class IniDocument {
 public:
  enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be };

  // Any bytes parse: UTF-16 when a UTF-16 byte-order mark leads, else UTF-8
  // (a UTF-8 mark is kept; invalid bytes are carried through unchanged).
  static IniDocument Parse(std::string_view bytes);
  // The file's bytes in the encoding it was read with.
  std::string Serialize() const;

  // The value of the first matching key, blanks trimmed and one pair of
  // enclosing quotes removed; nothing when the section or key is missing.
  std::optional<std::wstring> GetValue(std::wstring_view section, std::wstring_view key) const;
  // The section's entries as "key=value" (both trimmed); lines without "="
  // come as their trimmed text; comments and blank lines are left out.
  std::vector<std::wstring> SectionLines(std::wstring_view section) const;
  std::vector<std::wstring> SectionNames() const;
  bool HasSection(std::wstring_view section) const;

  // Edits. Each returns false, changing nothing, when a name or value would
  // not read back as written (line breaks, "]" in a section name, "=" in a
  // key name, names that are empty or padded with blanks).
  bool SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  void DeleteKey(std::wstring_view section, std::wstring_view key);
  void DeleteSection(std::wstring_view section);
  // Replaces the section's body with `lines` (creating the section at the end
  // when it is missing).
  bool ReplaceSection(std::wstring_view section, const std::vector<std::wstring>& lines);

 private:
  enum class Kind { Other, Section, Key };
  struct Line {
    std::wstring text;    // without its line ending
    std::wstring ending;  // "\n", "\r\n"; for the last line also "\r" or empty
    Kind kind = Kind::Other;
    std::wstring name;    // section name or key name, trimmed
    size_t equals = 0;    // position of "=" in text for key lines
  };
  // First and one-past-last line of the body of the first matching section.
  struct Range {
    size_t header, begin, end;
  };

  static Line MakeLine(std::wstring text, std::wstring ending);
  std::optional<Range> FindSection(std::wstring_view section) const;
  std::optional<size_t> FindKey(const Range& range, std::wstring_view key) const;
  // Where a new key line goes: after the last non-blank line of the body.
  size_t InsertionPoint(const Range& range) const;
  // Appends "[section]" (after a blank line when the text has content).
  Range AppendSection(std::wstring_view section);
  // Gives a line a complete line ending before another line follows it.
  void EndLine(Line& line) const;
  void EnsureLastLineEnded();

  std::vector<Line> lines_;
  Encoding encoding_ = Encoding::Utf8;
  std::wstring newline_ = L"\n";  // the ending new lines get: the file's first one
};

// Case-insensitive equality of names.
bool SameName(std::wstring_view a, std::wstring_view b);
// Blanks (space, tab) trimmed from both ends.
std::wstring_view TrimBlanks(std::wstring_view text);

}  // namespace APP_CFG::detail
