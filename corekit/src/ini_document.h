// IniDocument: the INI engine. Parses the text of an INI file into lines and
// answers and edits it the way the Windows profile functions do: section and
// key names match without regard to case, the first match wins, values lose
// surrounding blanks, and an edit rewrites only the lines it concerns, so
// comments, order, line endings and other sections stay byte for byte.
// A line ends at LF, CRLF or a bare CR. Lines before the first section
// belong to no section and are only kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace APP_CFG::detail {

class IniDocument {
 public:
  enum class Encoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1252 };

  // Any bytes parse: UTF-16 when a UTF-16 byte-order mark leads; UTF-8 after
  // a UTF-8 mark (kept; invalid bytes are carried through unchanged); without
  // a mark UTF-8 when the bytes are valid UTF-8, else Windows-1252, the
  // encoding such files get from Windows programs.
  static IniDocument Parse(std::string_view bytes);
  // The file's bytes in the encoding it was read with; nothing when the text
  // would not read back as it is (a character Windows-1252 lacks, bytes that
  // would be taken for the other encoding of a file without a mark).
  std::optional<std::string> Serialize() const;

  // The value of the first matching key, blanks trimmed and one pair of
  // enclosing quotes removed; nothing when the section or key is missing.
  // A line without "=" is no key.
  std::optional<std::wstring> GetValue(std::wstring_view section, std::wstring_view key) const;
  // The section's entries as "key=value" (both trimmed); lines without "="
  // come as their trimmed text; comments and blank lines are left out.
  std::vector<std::wstring> SectionLines(std::wstring_view section) const;
  std::vector<std::wstring> SectionNames() const;
  bool HasSection(std::wstring_view section) const;

  // Edits. Each returns false, changing nothing, when a name or value would
  // not read back as written (line breaks, "]" in a section name, "=" in a
  // key name, names that are empty or padded with blanks). Setting the value
  // a key already reads as leaves its line as it is.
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
    std::wstring ending;  // "\n", "\r\n" or "\r"; for the last line also empty
    Kind kind = Kind::Other;
    std::wstring name;  // section name or key name, trimmed
    size_t equals = 0;  // position of "=" in text for key lines, npos when none
  };
  // First and one-past-last line of the body of the first matching section.
  struct Range {
    size_t header, begin, end;
  };

  static Line MakeLine(std::wstring text, std::wstring ending);
  // A key line's value as GetValue gives it.
  static std::wstring_view ValueOf(const Line& line);
  std::optional<Range> FindSection(std::wstring_view section) const;
  std::optional<size_t> FindKey(const Range& range, std::wstring_view key) const;
  // Where a new key line goes: after the last non-blank line of the body.
  size_t InsertionPoint(const Range& range) const;
  // Appends "[section]" (after a blank line when the text has content).
  Range AppendSection(std::wstring_view section);
  // Gives the last line an ending before another line follows it.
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
