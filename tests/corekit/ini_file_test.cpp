// IniFile over the INI engine: typed values, lists, preservation of the
// rest of the file, encodings and failed writes.
#include "corekit/ini_file.h"

#include <sys/resource.h>

#include <csignal>
#include <cwchar>

#include "test_support.h"

namespace {

using namespace APP_CFG;
using namespace corekit_test;

// Each test starts with an empty a.ini bound to ini_; tests then rewrite its bytes directly, and
// the reads that follow through ini_ see the new text.
class IniTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteFile(Path("a.ini"), "");
    ASSERT_EQ(ini_.SetPath(WPath("a.ini").c_str()), 1);
  }
  std::wstring Get(const wchar_t* section, const wchar_t* key, const wchar_t* def = L"<none>") {
    wchar_t out[512];
    ini_.GetString(section, key, out, 512, def);
    return out;
  }
  // The strings of a double-zero-terminated list.
  static std::vector<std::wstring> Split(const wchar_t* list) {
    std::vector<std::wstring> items;
    // Each step jumps past one string and its terminator; the empty string at the end stops the
    // loop.
    for (const wchar_t* p = list; *p; p += std::wcslen(p) + 1) items.emplace_back(p);
    return items;
  }
  static bool SameText(const wchar_t* a, const wchar_t* b) { return wcscasecmp(a, b) == 0; }
  IniFile ini_;
};

// Negative numbers in bases 16 and 8 are written as 32-bit unsigned text (-8 in octal gives
// 37777777770), base 3 falls back to decimal, any non-zero bool is 1, and precision 0 means six
// decimals; points, rectangles and blocks become upper-case hex, each coordinate four bytes low
// byte first, so 1 gives 01000000.
TEST_F(IniTest, TypedValuesAreWrittenAsText) {
  const struct {
    std::function<int(IniFile&)> write;
    const wchar_t* text;
  } cases[] = {
      {[](IniFile& f) { return f.WriteInt(L"s", L"k", -1, 16); }, L"FFFFFFFF"},
      {[](IniFile& f) { return f.WriteInt(L"s", L"k", -5, 10); }, L"-5"},
      {[](IniFile& f) { return f.WriteInt(L"s", L"k", 7, 3); }, L"7"},
      {[](IniFile& f) { return f.WriteInt(L"s", L"k", -8, 8); }, L"37777777770"},
      {[](IniFile& f) { return f.WriteUInt(L"s", L"k", 5, 2); }, L"101"},
      {[](IniFile& f) { return f.WriteUInt(L"s", L"k", 0, 2); }, L"0"},
      {[](IniFile& f) { return f.WriteUInt(L"s", L"k", 0xFFFFFFFF, 10); }, L"4294967295"},
      {[](IniFile& f) { return f.WriteBool(L"s", L"k", 42); }, L"1"},
      {[](IniFile& f) { return f.WriteDouble(L"s", L"k", 1.5, 0); }, L"1.500000"},
      {[](IniFile& f) { return f.WriteDouble(L"s", L"k", 1.5, 2); }, L"1.50"},
      {[](IniFile& f) { return f.WriteChar(L"s", L"k", L'\u00e9'); }, L"\u00e9"},
      {[](IniFile& f) {
         return f.WritePoint(L"s", L"k", Point{1, 2});
       },
       L"0100000002000000"},
      {[](IniFile& f) {
         return f.WriteRect(L"s", L"k", Rect{1, -1, 3, 4});
       },
       L"01000000FFFFFFFF0300000004000000"},
      {[](IniFile& f) { return f.WriteDataBlock(L"s", L"k", "\x0a\xff", 2); }, L"0AFF"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.write(ini_), 1) << c.text;
    EXPECT_EQ(Get(L"s", L"k"), c.text);
  }
  EXPECT_EQ(ini_.WriteDouble(L"s", L"big", 1e300, 0), 1);  // longer than 64 characters
  // The long text must still read back to the value, within 1e285, fifteen orders of magnitude
  // below it.
  EXPECT_NEAR(ini_.GetDouble(L"s", L"big", 0), 1e300, 1e285);
}

TEST_F(IniTest, TypedValuesAreReadBack) {
  WriteFile(Path("a.ini"),
            "[v]\nneg=-5\nhex=ff\nhex0x=0x1F\nhuge=99999999999\nyes=Yes\ntrue=TRUE\ntwo=2\nno=no\nfalse=false\n"
            "zero=0\nabc=abc\nf=2.5e1\nempty=\npt15=010000000200000\nptx=0100000002000 0G\n");
  EXPECT_EQ(ini_.GetInt(L"v", L"neg", 0), -5);
  EXPECT_EQ(ini_.GetInt(L"v", L"hex", 0, 16), 255);
  // Base 16 accepts a 0x prefix: 0x1F gives 31.
  EXPECT_EQ(ini_.GetInt(L"v", L"hex0x", 0, 16), 31);
  // 99999999999 does not fit in 32 bits and reads as 0xFFFFFFFF.
  EXPECT_EQ(ini_.GetUInt(L"v", L"huge", 0), 0xFFFFFFFFu);
  EXPECT_EQ(ini_.GetUInt(L"v", L"missing", 77), 77u);
  // An empty value counts as missing and gives the default, unlike the unparsable abc below.
  EXPECT_EQ(ini_.GetInt(L"v", L"empty", 9), 9);
  EXPECT_EQ(ini_.GetInt(L"v", L"abc", 9), 0);  // not a number: 0, not the default
  // Yes and true in any case and any non-zero number read as 1; no, false, 0 and text that is
  // neither read as 0.
  for (const wchar_t* key : {L"yes", L"true", L"two"}) EXPECT_EQ(ini_.GetBool(L"v", key, 0), 1) << key;
  for (const wchar_t* key : {L"no", L"false", L"zero", L"abc"}) EXPECT_EQ(ini_.GetBool(L"v", key, 1), 0) << key;
  EXPECT_EQ(ini_.GetBool(L"v", L"missing", 1), 1);
  EXPECT_DOUBLE_EQ(ini_.GetDouble(L"v", L"f", 0), 25.0);
  // GetChar takes the value's first character; an empty value gives the default.
  EXPECT_EQ(ini_.GetChar(L"v", L"abc", L'x'), L'a');
  EXPECT_EQ(ini_.GetChar(L"v", L"empty", L'x'), L'x');
  const Point def{7, 8};
  // Fifteen digits, or a blank and a G among sixteen characters, are not a point, so the default
  // comes back.
  EXPECT_EQ(ini_.GetPoint(L"v", L"pt15", def).x, 7);
  EXPECT_EQ(ini_.GetPoint(L"v", L"ptx", def).y, 8);

  ASSERT_EQ(ini_.WritePoint(L"v", L"pt", Point{-3, 4}), 1);
  EXPECT_EQ(ini_.GetPoint(L"v", L"pt", def).x, -3);
  unsigned char bytes[4] = {};
  ASSERT_EQ(ini_.WriteDataBlock(L"v", L"blk", "\x01\x02\x03", 3), 1);
  // The appended byte makes the block 01 02 03 04; the last argument is the offset to start at, so
  // from 1 there are 3 bytes, a 2-byte buffer gets 02 and 03, and offset 4 is the end and gives 0.
  ASSERT_EQ(ini_.AppendDataBlock(L"v", L"blk", "\x04", 1), 1);
  EXPECT_EQ(ini_.GetDataBlock(L"v", L"blk", nullptr, 0, 1), 3u);
  EXPECT_EQ(ini_.GetDataBlock(L"v", L"blk", bytes, 2, 1), 2u);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 3);
  EXPECT_EQ(ini_.GetDataBlock(L"v", L"blk", bytes, 4, 4), 0u);

  // Missing keys start from 0: 5 then -7 leaves -2; 10 in base 16 is A; and inverting a missing
  // bool gives 1.
  ASSERT_EQ(ini_.IncreaseInt(L"c", L"n", 5, 10), 1);
  ASSERT_EQ(ini_.IncreaseInt(L"c", L"n", -7, 10), 1);
  EXPECT_EQ(Get(L"c", L"n"), L"-2");
  ASSERT_EQ(ini_.IncreaseUInt(L"c", L"u", 10, 16), 1);
  EXPECT_EQ(Get(L"c", L"u"), L"A");
  ASSERT_EQ(ini_.IncreaseDouble(L"c", L"d", 0.25, 2), 1);
  EXPECT_EQ(Get(L"c", L"d"), L"0.25");
  ASSERT_EQ(ini_.InvertBool(L"c", L"b"), 1);
  EXPECT_EQ(Get(L"c", L"b"), L"1");
}

TEST_F(IniTest, WritesKeepTheRestOfTheFile) {
  const std::string original =
      "; settings\r\n[Main]\r\nName = First  \r\nname=second\r\n; note\r\n\r\n[Other]\r\nKey=\"quoted\"\r\n";
  WriteFile(Path("a.ini"), original);
  EXPECT_EQ(Get(L"MAIN", L"NAME"), L"First");  // any case, first match, blanks gone
  EXPECT_EQ(Get(L"other", L"key"), L"quoted");
  // Only trailing spaces leave a default; this one ends in a tab, so it comes back whole.
  EXPECT_EQ(Get(L"Main", L"missing", L"  exact default\t"), L"  exact default\t");

  // The first matching line is rewritten in the key's own case without blanks; a new key goes
  // after the section's last non-blank line (here the comment), a new section follows a blank
  // line, a null value leaves k= and every added line ends in CRLF like the file.
  ASSERT_EQ(ini_.WriteString(L"main", L"name", L"changed"), 1);
  ASSERT_EQ(ini_.WriteString(L"Main", L"added", L"new"), 1);
  ASSERT_EQ(ini_.WriteString(L"Third", L"k", nullptr), 1);
  EXPECT_EQ(ReadFile(Path("a.ini")),
            "; settings\r\n[Main]\r\nName=changed\r\nname=second\r\n; note\r\nadded=new\r\n\r\n[Other]\r\n"
            "Key=\"quoted\"\r\n\r\n[Third]\r\nk=\r\n");
  EXPECT_EQ(ini_.IsKeyExist(L"Third", L"k"), 1);

  // Deleting matches without regard to case; removing the last key keeps the section header.
  ASSERT_EQ(ini_.DeleteKey(L"third", L"K"), 1);
  EXPECT_EQ(ini_.IsKeyExist(L"Third", L"k"), 0);
  EXPECT_EQ(ini_.IsSectionExist(L"THIRD"), 1);
  ASSERT_EQ(ini_.DeleteSection(L"third"), 1);
  ASSERT_EQ(ini_.DeleteKey(L"Main", L"added"), 1);
  ASSERT_EQ(ini_.WriteString(L"Main", L"Name", L"First"), 1);
  // Back to the original text apart from the spaces of the rewritten line
  // and the blank line that separated the appended section.
  EXPECT_EQ(ReadFile(Path("a.ini")),
            "; settings\r\n[Main]\r\nName=First\r\nname=second\r\n; note\r\n\r\n[Other]\r\nKey=\"quoted\"\r\n\r\n");

  // Text that would not read back as written is refused.
  EXPECT_EQ(ini_.WriteString(L"Main", L"k", L"two\nlines"), 0);
  EXPECT_EQ(ini_.WriteString(L"Main", L"a=b", L"x"), 0);
  EXPECT_EQ(ini_.WriteString(L"Ma]in", L"k", L"x"), 0);
  EXPECT_EQ(ini_.WriteString(nullptr, L"k", L"x"), 0);
  EXPECT_EQ(ini_.AppendString(L"Main", L"Name", L"+more"), 1);
  EXPECT_EQ(Get(L"Main", L"Name"), L"First+more");

  // A file ending in a carriage return: the new line must not run on after
  // it and turn "[Other" into something else.
  WriteFile(Path("a.ini"), "[Other\r");
  // The unclosed [Other line is taken as the section's header: the key joins it with no new
  // header, ending in CR as the file does.
  ASSERT_EQ(ini_.WriteString(L"Other", L"b", L"2"), 1);
  EXPECT_EQ(ReadFile(Path("a.ini")), "[Other\rb=2\r");
  // Mixed line ends: a blank line added after a bare carriage return stays a
  // blank line and does not merge with it into one CRLF.
  WriteFile(Path("a.ini"), "x=0\n[Other]\rb=2\r");
  // The new lines here end in LF, as the file's first line does.
  ASSERT_EQ(ini_.WriteString(L"New", L"k", L"v"), 1);
  EXPECT_EQ(ReadFile(Path("a.ini")), "x=0\n[Other]\rb=2\r\n\n[New]\nk=v\n");
  EXPECT_EQ(Get(L"New", L"k"), L"v");
}

// Files as Windows programs write them: bare carriage returns, Windows-1252
// text, lines without "=", and defaults with trailing spaces. Each case
// reads, makes one write, and checks the bytes it leaves; when the bytes stay
// the same, the file must not have been rewritten at all.
TEST_F(IniTest, FilesWrittenOnWindows) {
  // One read: the default passed in and the text GetString must return.
  struct Read {
    const wchar_t *section, *key, *def, *value;
  };
  // One case: the bytes to start from, the reads made before and after the write, one write (a
  // null section means none), its expected result, and the bytes it must leave.
  const struct {
    const char* what;
    std::string before;
    std::vector<Read> reads;
    const wchar_t *section, *key, *value;
    int result;
    std::string after;
  } cases[] = {
      {"CR line ends: an existing key is updated in place",
       "[A]\rx=1\ry=2\r\r[B]\rz=3\r",
       {{L"A", L"y", L"-", L"2"}, {L"B", L"z", L"-", L"3"}},
       L"a",
       L"Y",
       L"5",
       1,
       "[A]\rx=1\ry=5\r\r[B]\rz=3\r"},
      {"CR line ends: a new key joins its section with a CR",
       "[A]\rx=1\r\r[B]\rz=3",
       {{L"A", L"x", L"-", L"1"}},
       L"B",
       L"n",
       L"7",
       1,
       "[A]\rx=1\r\r[B]\rz=3\rn=7\r"},
      {"defaults lose trailing spaces, not tabs",
       "[S]\nk=v\n",
       {{L"S", L"a", L"def   ", L"def"},
        {L"S", L"b", L"one two  ", L"one two"},
        {L"S", L"c", L"tab\t", L"tab\t"},
        {L"S", L"d", L"   ", L""},
        {L"S", L"e", L" lead", L" lead"}},
       nullptr,
       nullptr,
       nullptr,
       0,
       "[S]\nk=v\n"},
      {"a line without = is no key; setting it adds one",
       "[S]\nbare\nk=v\n",
       {{L"S", L"bare", L"dflt", L"dflt"}, {L"S", L"k", L"-", L"v"}},
       L"S",
       L"bare",
       L"x",
       1,
       "[S]\nbare\nk=v\nbare=x\n"},
      {"Windows-1252: read, updated and kept",
       "[S]\r\nname=caf\xE9\r\nq=\x93hi\x94 \x80\r\n",
       {{L"S", L"name", L"-", L"caf\u00e9"}, {L"S", L"q", L"-", L"\u201chi\u201d \u20ac"}},
       L"S",
       L"name",
       L"Caf\u00e9 \u2122",
       1,
       "[S]\r\nname=Caf\xE9 \x99\r\nq=\x93hi\x94 \x80\r\n"},
      {"Windows-1252: the five undefined bytes survive a write",
       "[S]\nraw=\x81\x8D\x8F\x90\x9D\n",
       {{L"S", L"raw", L"-", L"\u0081\u008d\u008f\u0090\u009d"}},
       L"S",
       L"k",
       L"1",
       1,
       "[S]\nraw=\x81\x8D\x8F\x90\x9D\nk=1\n"},
      {"Windows-1252: a character the encoding lacks is refused",
       "[S]\nname=caf\xE9\n",
       {},
       L"S",
       L"name",
       L"\u4e2d",
       0,
       "[S]\nname=caf\xE9\n"},
      {"Windows-1252: a write that would leave bytes reading as UTF-8 is refused",
       "[S]\nk=caf\xE9\nm=\xC3\xA9\n",
       {{L"S", L"m", L"-", L"\u00c3\u00a9"}},
       L"S",
       L"k",
       L"cafe",
       0,
       "[S]\nk=caf\xE9\nm=\xC3\xA9\n"},
      {"UTF-8 stays UTF-8",
       "[S]\nname=caf\xC3\xA9\n",
       {{L"S", L"name", L"-", L"caf\u00e9"}},
       L"S",
       L"name",
       L"\u4e2d",
       1,
       "[S]\nname=\xE4\xB8\xAD\n"},
      {"the value already stored is not rewritten",
       "; kept as is\r\n[S]\r\nName = \"First\"  \r\n",
       {{L"s", L"name", L"-", L"First"}},
       L"S",
       L"NAME",
       L"First",
       1,
       "; kept as is\r\n[S]\r\nName = \"First\"  \r\n"},
  };
  // In a Windows-1252 file a write stays in Windows-1252 and keeps undefined bytes as they were; a
  // character that encoding lacks, or a write that would leave the file's bytes reading as UTF-8,
  // is refused with the file untouched; writing the stored value keeps even its quotes and spaces.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Path("a.ini"), c.before);
    // An old time stamp, so that any rewrite shows.
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(Path("a.ini"), old_time);
    for (const Read& r : c.reads) {
      wchar_t out[64];
      // GetString returns the length of the text it copied, which must match the expected value's
      // length.
      EXPECT_EQ(ini_.GetString(r.section, r.key, out, 64, r.def), std::wcslen(r.value)) << r.key;
      EXPECT_STREQ(out, r.value) << r.key;
    }
    if (c.section) {
      EXPECT_EQ(ini_.WriteString(c.section, c.key, c.value), c.result);
      if (c.result) {
        EXPECT_EQ(Get(c.section, c.key), c.value);
      }
    }
    EXPECT_EQ(ReadFile(Path("a.ini")), c.after);
    if (c.after == c.before) {
      EXPECT_EQ(fs::last_write_time(Path("a.ini")), old_time);
    }
    for (const Read& r : c.reads) {
      if (c.section && SameText(r.key, c.key)) continue;  // the written key was checked above
      EXPECT_EQ(Get(r.section, r.key, r.def), r.value) << r.key;
    }
  }
}

TEST_F(IniTest, ListsAndNames) {
  WriteFile(Path("a.ini"), "[S]\nlist = a, b,,c \nk2=v2\n=novalue\nbare line\n[T]\n[U]\nx=1\n");
  wchar_t out[64];
  // Trimmed items split on the comma and the empty item is dropped: a, b and c with their
  // terminators count 6; a null buffer asks for 7, room for the final terminator too.
  EXPECT_EQ(ini_.GetArray(L"S", L"list", out, 64, L",", 1), 6u);
  EXPECT_EQ(Split(out), (std::vector<std::wstring>{L"a", L"b", L"c"}));
  EXPECT_EQ(ini_.GetArray(L"S", L"list", nullptr, 0, L",", 1), 7u);
  EXPECT_EQ(ini_.GetArray(L"S", L"list", out, 64, L"", 1), 7u);
  EXPECT_STREQ(out, L"a, b,,c");
  EXPECT_EQ(ini_.GetArray(L"S", L"list", out, 4, L",", 1), 2u);  // "a"; no room is left for a cut "b"
  EXPECT_EQ(Split(out), (std::vector<std::wstring>{L"a"}));
  // With a comma and a blank as delimiter only the first separator matches, leaving b,,c as one
  // item.
  EXPECT_EQ(ini_.GetArray(L"S", L"list", out, 64, L", ", 0), 7u);  // untrimmed, two-character delimiter
  EXPECT_EQ(Split(out), (std::vector<std::wstring>{L"a", L"b,,c"}));

  // Lines come back with the blanks around = removed, including the nameless one and the bare
  // line: 13 + 6 + 9 + 10 = 38 characters; a null buffer asks for 40.
  EXPECT_EQ(ini_.GetKeyLines(L"s", out, 64), 38u);
  EXPECT_EQ(Split(out), (std::vector<std::wstring>{L"list=a, b,,c", L"k2=v2", L"=novalue", L"bare line"}));
  EXPECT_EQ(ini_.GetKeyLines(L"s", nullptr, 0), 40u);
  EXPECT_EQ(ini_.GetKeyLines(L"s", out, 10), 8u);  // cut at size - 2
  EXPECT_EQ(out[8], 0);
  EXPECT_EQ(out[9], 0);
  // Key names leave out the empty name and the line without =.
  EXPECT_EQ(ini_.GetKeyNames(L"S", out, 64), 8u);
  EXPECT_EQ(Split(out), (std::vector<std::wstring>{L"list", L"k2"}));
  EXPECT_EQ(ini_.GetKeyNames(L"S", nullptr, 0), 9u);
  // Section names include T, which has no keys.
  EXPECT_EQ(ini_.GetSectionNames(out, 64), 6u);
  EXPECT_EQ(Split(out), (std::vector<std::wstring>{L"S", L"T", L"U"}));

  std::vector<std::wstring> seen;
  auto collect = [](const wchar_t* text, void* user) {
    static_cast<std::vector<std::wstring>*>(user)->push_back(text);
    // Returning 0 for the first name starting with T stops the walk.
    return text[0] == L'T' ? 0 : 1;
  };
  // ParseDNTString returns 0 when the callback stops it, after S and T were seen; a null list also
  // gives 0.
  EXPECT_EQ(IniFile::ParseDNTString(out, collect, &seen), 0);
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"S", L"T"}));
  EXPECT_EQ(IniFile::ParseDNTString(nullptr, collect, &seen), 0);
}

TEST_F(IniTest, CopyAndMoveSectionsAndKeys) {
  WriteFile(Path("a.ini"), "[A]\nx=1\ny=2\n[B]\nz=3\n");
  // Copying to the same name, from a missing section, or onto an existing section when the last
  // argument is 1 gives 0; with 0 the target is replaced.
  EXPECT_EQ(ini_.CopySection(L"A", L"a", 0), 0);  // same name ignoring case
  EXPECT_EQ(ini_.CopySection(L"missing", L"C", 0), 0);
  EXPECT_EQ(ini_.CopySection(L"A", L"B", 1), 0);
  ASSERT_EQ(ini_.CopySection(L"A", L"B", 0), 1);
  EXPECT_EQ(Get(L"B", L"x"), L"1");
  EXPECT_EQ(ini_.IsKeyExist(L"B", L"z"), 0);  // the target was replaced
  ASSERT_EQ(ini_.MoveSection(L"B", L"C", 1), 1);
  EXPECT_EQ(ini_.IsSectionExist(L"B"), 0);
  EXPECT_EQ(Get(L"C", L"y"), L"2");
  // Keys follow the same rules: the same section and key in another case, or an existing target
  // with the flag 1, give 0.
  EXPECT_EQ(ini_.CopyKey(L"A", L"x", L"a", L"X", 0), 0);
  EXPECT_EQ(ini_.CopyKey(L"A", L"x", L"C", L"y", 1), 0);
  ASSERT_EQ(ini_.MoveKey(L"A", L"x", L"C", L"moved", 1), 1);
  EXPECT_EQ(ini_.IsKeyExist(L"A", L"x"), 0);
  EXPECT_EQ(Get(L"C", L"moved"), L"1");
}

TEST_F(IniTest, EncodingsAreReadAndKept) {
  // A UTF-8 file with a byte-order mark keeps the mark and its encoding when a key is added.
  WriteFile(Path("bom.ini"), "\xEF\xBB\xBF[S]\nk=caf\xC3\xA9\n");
  IniFile bom(WPath("bom.ini").c_str());
  wchar_t out[32];
  bom.GetString(L"S", L"k", out, 32);
  EXPECT_STREQ(out, L"caf\u00e9");
  ASSERT_EQ(bom.WriteString(L"S", L"n", L"\u20ac"), 1);
  EXPECT_EQ(ReadFile(Path("bom.ini")), "\xEF\xBB\xBF[S]\nk=caf\xC3\xA9\nn=\xE2\x82\xAC\n");

  // UTF-16 little-endian with its mark, as Windows editors save it.
  const std::string utf16("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xAC\x20\r\0\n\0", 22);
  // The literal holds zero bytes, so its 22-byte length is given; section and key lookups stay
  // case-blind in this encoding.
  WriteFile(Path("u16.ini"), utf16);
  IniFile wide(WPath("u16.ini").c_str());
  wide.GetString(L"s", L"K", out, 32);
  EXPECT_STREQ(out, L"\u20ac");
  ASSERT_EQ(wide.WriteString(L"S", L"b", L"1"), 1);
  // Added lines stay UTF-16 little-endian and end in CRLF as the file's lines do.
  EXPECT_EQ(ReadFile(Path("u16.ini")), utf16 + std::string("b\0=\0"
                                                           "1\0\r\0\n\0",
                                                           10));
}

TEST_F(IniTest, UnboundObjectsAndFailedWrites) {
  // The file does not exist, so the object stays unbound: reads give the default and writes fail
  // without creating it.
  IniFile unbound(WPath("missing.ini").c_str());
  EXPECT_EQ(unbound.GetInfo(), nullptr);
  EXPECT_EQ(unbound.GetInt(L"s", L"k", 5), 5);
  EXPECT_EQ(unbound.WriteString(L"s", L"k", L"v"), 0);
  EXPECT_FALSE(fs::exists(Path("missing.ini")));

  // A disk that fills up mid-write: the old file stays whole and no
  // temporary file is left behind.
  const std::string original = "[S]\nk=old\n";
  WriteFile(Path("a.ini"), original);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // SIGXFSZ is ignored so that passing the size limit makes the write fail with an error instead
  // of ending the process.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Sixteen bytes: the old file fits, the new one does not.
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int result = ini_.WriteString(L"S", L"k", L"a value far longer than sixteen bytes");
  // Limit and handler are restored before any check, so a failing expectation cannot leave them in
  // place for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadFile(Path("a.ini")), original);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST(IniStatic, StringToBool) {
  const std::pair<const wchar_t*, int> cases[] = {{L"yes", 1}, {L"TRUE", 1}, {L"-3", 1},  {L"0", 0},
                                                  {L"no", 0},  {L"x1", 0},   {L" 00", 0}, {L"007", 1}};
  // Words and numbers both decide: any non-zero number such as -3 or 007 is 1, 0 and " 00" are 0,
  // and text that is neither word nor number is 0.
  for (const auto& [text, value] : cases) EXPECT_EQ(IniFile::StringToBool(text, 9), value) << text;
  // Only an empty or null string gives the default.
  EXPECT_EQ(IniFile::StringToBool(L"", 9), 9);
  EXPECT_EQ(IniFile::StringToBool(nullptr, 9), 9);
}

}  // namespace
