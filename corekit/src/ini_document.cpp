// The INI engine: parsing, look-ups and line-preserving edits.
#include "ini_document.h"

#include <cstdint>
#include <cwctype>

#include "platform/utf.h"
#include "windows1252.h"

namespace APP_CFG::detail {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

bool HasLineBreak(std::wstring_view text) { return text.find_first_of(L"\r\n") != std::wstring_view::npos; }

// Requires a non-empty name with no leading or trailing blank and no line break. MakeLine trims
// names, so only such a name reads back exactly as written.
bool ValidName(std::wstring_view name) {
  return !name.empty() && TrimBlanks(name).size() == name.size() && !HasLineBreak(name);
}

// UTF-16 files in either byte order; a last odd byte is dropped.
std::wstring WideFromUtf16(std::string_view bytes, bool big_endian) {
  // Each pair of bytes becomes one code unit; with an odd byte count the last byte gets no unit.
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto a = uint8_t(bytes[2 * i]), b = uint8_t(bytes[2 * i + 1]);
    // Little-endian bytes 41 00 give unit 0x0041, and the same bytes read big-endian give 0x4100.
    units[i] = char16_t(big_endian ? a << 8 | b : b << 8 | a);
  }
  return platform::ToWide(units);
}

std::string Utf16FromWide(std::wstring_view text, bool big_endian) {
  const std::u16string units = platform::ToUtf16(text);
  std::string out;
  out.reserve(units.size() * 2);
  for (const char16_t u : units) {
    // Splits each unit into its high and low byte; big_endian decides which one is written first.
    const char high = char(u >> 8), low = char(u & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t n = 0;
    char32_t code = 0, minimum = 0;
    // The lead byte fixes the sequence length and its payload bits. A lone continuation byte
    // (10xxxxxx) or a byte from F8 upward falls to the rejecting branch.
    if ((c & 0xE0) == 0xC0) n = 2, code = c & 0x1F, minimum = 0x80;
    else if ((c & 0xF0) == 0xE0) n = 3, code = c & 0x0F, minimum = 0x800;
    else if ((c & 0xF8) == 0xF0) n = 4, code = c & 0x07, minimum = 0x10000;
    else return false;
    // A sequence cut off by the end of the data is invalid.
    if (bytes.size() - i < n) return false;
    for (size_t k = 1; k < n; ++k) {
      const unsigned char next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += n;
  }
  return true;
}

bool IsAscii(std::string_view bytes) {
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) >= 0x80) return false;
  return true;
}

}  // namespace

// Compares one code unit at a time through towlower, so the names must have equal length.
bool SameName(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

std::wstring_view TrimBlanks(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Blank lines and lines starting with ";" keep Kind::Other. A "[" line is a section named by the
// trimmed text up to the first "]", or to the line end when there is none: "  [ Main ] x" gives
// "Main", and "[abc" gives "abc".
IniDocument::Line IniDocument::MakeLine(std::wstring text, std::wstring ending) {
  Line line;
  line.text = std::move(text);
  line.ending = std::move(ending);
  const std::wstring_view t = TrimBlanks(line.text);
  if (t.empty() || t.front() == L';') return line;
  if (t.front() == L'[') {
    const size_t close = t.find(L']');
    line.kind = Kind::Section;
    line.name = TrimBlanks(t.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1));
    return line;
  }
  // Lines without "=" stay Key lines: the section listing keeps them,
  // though no look-up matches them.
  line.kind = Kind::Key;
  // equals is npos when the line has no "="; substr(0, npos) then takes the whole line as the
  // trimmed name.
  line.equals = line.text.find(L'=');
  line.name = TrimBlanks(std::wstring_view(line.text).substr(0, line.equals));
  return line;
}

// The checks run in order: byte-order marks first, then UTF-8 validity. Pure ASCII is valid UTF-8,
// so it is kept as Utf8. A final line without a break gets an empty ending, and text ending in a
// break produces no extra empty line. newline_ becomes the first ending met and stays "\n" when
// there is none.
IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  std::wstring text;
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    doc.encoding_ = Encoding::Utf16Le;
    text = WideFromUtf16(bytes.substr(2), false);
  } else if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFE && uint8_t(bytes[1]) == 0xFF) {
    doc.encoding_ = Encoding::Utf16Be;
    text = WideFromUtf16(bytes.substr(2), true);
  } else if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    doc.encoding_ = Encoding::Utf8Bom;
    text = platform::ToWide(bytes.substr(3));
  } else if (IsValidUtf8(bytes)) {
    text = platform::ToWide(bytes);
  } else {
    doc.encoding_ = Encoding::Windows1252;
    text = WideFromWindows1252(bytes);
  }
  size_t i = 0;
  bool first_ending = true;
  while (i < text.size()) {
    const size_t stop = text.find_first_of(L"\r\n", i);
    if (stop == std::wstring::npos) {
      doc.lines_.push_back(MakeLine(text.substr(i), L""));
      break;
    }
    // "\r\n" is one ending, so "a\r\r\nb" gives "a" ending in a bare CR, then an empty line ending
    // in CRLF, then "b".
    const bool crlf = text[stop] == L'\r' && stop + 1 < text.size() && text[stop + 1] == L'\n';
    std::wstring ending = crlf ? L"\r\n" : std::wstring(1, text[stop]);
    if (first_ending) doc.newline_ = ending, first_ending = false;
    doc.lines_.push_back(MakeLine(text.substr(i, stop - i), ending));
    i = stop + ending.size();
  }
  return doc;
}

std::optional<std::string> IniDocument::Serialize() const {
  std::wstring text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i].text;
    // In a file of mixed line ends an edit can put an empty LF line after a
    // bare CR; the pair would read as one CRLF and the empty line be lost.
    const bool joins = lines_[i].ending == L"\r" && i + 1 < lines_.size() && lines_[i + 1].text.empty() &&
                       lines_[i + 1].ending.starts_with(L'\n');
    // For example, "a" ending "\r" followed by "" ending "\n" is written as "a\r\n\n", which
    // parses back as those two lines.
    text += joins ? L"\r\n" : lines_[i].ending;
  }
  switch (encoding_) {
    // The byte-order mark the file was read with is written back in front.
    case Encoding::Utf16Le: return std::string("\xFF\xFE") + Utf16FromWide(text, false);
    case Encoding::Utf16Be: return std::string("\xFE\xFF") + Utf16FromWide(text, true);
    case Encoding::Utf8Bom: return "\xEF\xBB\xBF" + platform::ToUtf8(text);
    case Encoding::Utf8: {
      // Bytes that are not UTF-8 would make the file read as Windows-1252.
      std::string bytes = platform::ToUtf8(text);
      if (!IsValidUtf8(bytes)) return std::nullopt;
      return bytes;
    }
    case Encoding::Windows1252: {
      // Non-ASCII bytes that happen to form UTF-8 would read as UTF-8.
      auto bytes = Windows1252FromWide(text);
      // Nothing comes back when a character is missing from Windows-1252 (bytes empty).
      if (bytes && !IsAscii(*bytes) && IsValidUtf8(*bytes)) return std::nullopt;
      return bytes;
    }
  }
  return std::nullopt;
}

// Only the first matching header counts; later sections of the same name are invisible to
// look-ups. The body runs from the line after the header to the next header or the end of the
// file.
std::optional<IniDocument::Range> IniDocument::FindSection(std::wstring_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::Section || !SameName(lines_[i].name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section) ++end;
    return Range{i, i + 1, end};
  }
  return std::nullopt;
}

// Lines without "=" are skipped, so they never match a key.
std::optional<size_t> IniDocument::FindKey(const Range& range, std::wstring_view key) const {
  for (size_t i = range.begin; i < range.end; ++i)
    if (lines_[i].kind == Kind::Key && lines_[i].equals != std::wstring::npos && SameName(lines_[i].name, key))
      return i;
  return std::nullopt;
}

std::optional<std::wstring> IniDocument::GetValue(std::wstring_view section, std::wstring_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto at = FindKey(*range, key);
  if (!at) return std::nullopt;
  return std::wstring(ValueOf(lines_[*at]));
}

// Trims the text after "=" and strips one pair of matching quotes: 'x' gives x, but "x' and a lone
// " stay as they are.
std::wstring_view IniDocument::ValueOf(const Line& line) {
  std::wstring_view value = TrimBlanks(std::wstring_view(line.text).substr(line.equals + 1));
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

std::vector<std::wstring> IniDocument::SectionLines(std::wstring_view section) const {
  std::vector<std::wstring> out;
  const auto range = FindSection(section);
  if (!range) return out;
  for (size_t i = range->begin; i < range->end; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::Key) continue;
    if (line.equals == std::wstring::npos) {
      out.emplace_back(TrimBlanks(line.text));
    } else {
      std::wstring entry = line.name;
      entry += L'=';
      // Unlike GetValue, the value here keeps its enclosing quotes.
      entry += TrimBlanks(std::wstring_view(line.text).substr(line.equals + 1));
      out.push_back(std::move(entry));
    }
  }
  return out;
}

// Lists every header in file order, so duplicate sections appear more than once.
std::vector<std::wstring> IniDocument::SectionNames() const {
  std::vector<std::wstring> out;
  for (const Line& line : lines_)
    if (line.kind == Kind::Section) out.push_back(line.name);
  return out;
}

bool IniDocument::HasSection(std::wstring_view section) const { return FindSection(section).has_value(); }

// Only a line with no ending (the file's last line) gets one; existing endings are never changed.
void IniDocument::EndLine(Line& line) const {
  if (line.ending.empty()) line.ending = newline_;
}

void IniDocument::EnsureLastLineEnded() {
  if (!lines_.empty()) EndLine(lines_.back());
}

IniDocument::Range IniDocument::AppendSection(std::wstring_view section) {
  EnsureLastLineEnded();
  // A separating blank line is added only when the last line has content.
  if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) lines_.push_back(MakeLine(L"", newline_));
  lines_.push_back(MakeLine(L"[" + std::wstring(section) + L"]", newline_));
  // The new section has an empty body, so begin and end are both the line count.
  return Range{lines_.size() - 1, lines_.size(), lines_.size()};
}

// Comments count as content, so a new key goes after the section's last comment or key and before
// its trailing blank lines. With an all-blank body it goes straight after the header.
size_t IniDocument::InsertionPoint(const Range& range) const {
  size_t at = range.begin;
  for (size_t i = range.begin; i < range.end; ++i)
    if (!TrimBlanks(lines_[i].text).empty()) at = i + 1;
  return at;
}

bool IniDocument::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  // ValidName runs before key.front(), so front() is never called on an empty key. A key starting
  // with "[" would parse as a section, and one starting with ";" as a comment.
  if (!ValidName(section) || section.find(L']') != std::wstring_view::npos || !ValidName(key) ||
      key.find(L'=') != std::wstring_view::npos || key.front() == L'[' || key.front() == L';' || HasLineBreak(value))
    return false;
  auto range = FindSection(section);
  // A missing section is appended before the key is searched for, so it is searched in the new,
  // empty body.
  if (!range) range = AppendSection(section);
  if (const auto at = FindKey(*range, key)) {
    Line& line = lines_[*at];
    // An equal value leaves the line untouched, spacing and quotes included: k = "v" stays as
    // written when v is set.
    if (ValueOf(line) == value) return true;
    // Keeps the stored key spelling and the line's ending but drops any spacing around "=" and any
    // quotes: "Key = old" becomes "Key=new".
    line = MakeLine(line.name + L"=" + std::wstring(value), line.ending);
    return true;
  }
  const size_t at = InsertionPoint(*range);
  // When the line before is the unterminated last line, it gets an ending; otherwise on disk the
  // new key would run onto it.
  if (at > 0) EndLine(lines_[at - 1]);
  lines_.insert(lines_.begin() + std::ptrdiff_t(at),
                MakeLine(std::wstring(key) + L"=" + std::wstring(value), newline_));
  return true;
}

// Removes only the first matching key, so a duplicate further down becomes the one look-ups find.
void IniDocument::DeleteKey(std::wstring_view section, std::wstring_view key) {
  const auto range = FindSection(section);
  if (!range) return;
  if (const auto at = FindKey(*range, key)) lines_.erase(lines_.begin() + std::ptrdiff_t(*at));
}

void IniDocument::DeleteSection(std::wstring_view section) {
  const auto range = FindSection(section);
  if (!range) return;
  // Removes everything from the header to the next header, including the body's comments and
  // trailing blank lines.
  lines_.erase(lines_.begin() + std::ptrdiff_t(range->header), lines_.begin() + std::ptrdiff_t(range->end));
}

bool IniDocument::ReplaceSection(std::wstring_view section, const std::vector<std::wstring>& lines) {
  if (!ValidName(section) || section.find(L']') != std::wstring_view::npos) return false;
  for (const std::wstring& line : lines) {
    const std::wstring_view t = TrimBlanks(line);
    // A line starting with "[" would open a new section. Lines starting with ";" are allowed and
    // become comments.
    if (HasLineBreak(line) || (!t.empty() && t.front() == L'[')) return false;
  }
  auto range = FindSection(section);
  if (!range) range = AppendSection(section);
  // Keep blank lines that separate this section from the next one.
  const size_t keep_from = InsertionPoint(*range);
  // Removes the body up to its last non-blank line, so the blank lines before the next header
  // survive.
  lines_.erase(lines_.begin() + std::ptrdiff_t(range->begin), lines_.begin() + std::ptrdiff_t(keep_from));
  // The header may be an unterminated last line, for example one just appended.
  EndLine(lines_[range->header]);
  std::vector<Line> fresh;
  for (const std::wstring& text : lines) fresh.push_back(MakeLine(text, newline_));
  // The new lines go directly under the header, ahead of the kept blank lines.
  lines_.insert(lines_.begin() + std::ptrdiff_t(range->begin), fresh.begin(), fresh.end());
  return true;
}

}  // namespace APP_CFG::detail
