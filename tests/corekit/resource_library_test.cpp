// The resource library file, its loaders and the shipped libraries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "corekit/resource_library.h"
#include "corekit/resource_menu.h"
#include "corekit/resources.h"
#include "test_support.h"

namespace {

using namespace APP_CFG;
using corekit_test::TempDirTest;
using corekit_test::Wide;

// Folder holding the shipped .lres libraries, supplied by the build.
const std::string kLocales = LUMETTO_LOCALES_DIR;

// A minimal PNG header: signature and IHDR with the size; enough for the
// loaders, which leave decoding to the imaging library.
std::vector<uint8_t> FakePng(uint32_t width, uint32_t height) {
  // Eight signature bytes, then the IHDR chunk's length 13 and its type.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Width, then height, each as four big-endian bytes.
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(uint8_t(v >> shift));
  // Nine zero bytes finish the chunk: the five IHDR fields after width and height, plus the 4-byte
  // CRC. That makes 8 + 8 + 8 + 9 = 33 bytes in all.
  png.resize(png.size() + 9);
  return png;
}

class LibraryFile : public TempDirTest {
 protected:
  // Writes a library of the entries and opens it as Resources.
  std::unique_ptr<Resources> Make(const std::vector<ResourceEntry>& entries) {
    std::vector<uint8_t> bytes;
    // Each call overwrites the same test.lres, so a test sees only the entries of its latest Make.
    EXPECT_TRUE(BuildResourceLibrary(entries, bytes));
    corekit_test::WriteFile(Path("test.lres"), std::string(bytes.begin(), bytes.end()));
    return std::make_unique<Resources>(WPath("test.lres").c_str());
  }
};

// Every number the application asks for, in both shipped libraries.
TEST(ShippedLibraries, HoldEveryStringTheApplicationLoads) {
  const unsigned kStrings[] = {105, 106, 107, 109, 124, 202, 223, 224, 225, 226, 265, 271, 272, 273, 274, 280, 281, 282,
                               284, 288, 289, 340, 341, 347, 353,
                               // captions of text controls and menu-strip items
                               1, 2, 11, 148, 149, 193, 194, 195, 197, 198, 207, 208, 209, 210, 222, 255, 268, 279, 283,
                               285, 286, 287};
  const unsigned kTooltips[] = {1,   2,   11,  129, 130, 148, 149, 152, 153, 168, 169, 178, 193, 194, 195,
                                197, 198, 207, 208, 209, 210, 219, 222, 255, 268, 279, 283, 284, 285};
  for (const char* locale : {"en-us", "de-de"}) {
    SCOPED_TRACE(locale);
    Resources resources(Wide(kLocales + "/" + locale + ".lres").c_str());
    ASSERT_NE(resources.GetInstance(), nullptr);
    wchar_t text[512];
    // Loaders return the number of characters copied, so a positive count shows the id exists and
    // is not empty.
    for (unsigned id : kStrings) EXPECT_GT(resources.LoadStringW(id, text, 512), 0) << "string " << id;
    for (unsigned id : kTooltips) EXPECT_GT(resources.LoadTooltipW(id, text, 512), 0) << "tooltip " << id;
    for (unsigned id : {223u, 226u, 282u, 340u, 341u, 347u}) {
      resources.LoadStringW(id, text, 512);
      EXPECT_EQ(std::wstring(text).rfind(L"file:///", 0), 0u) << "address " << id;
    }
    for (unsigned id : {102u, 103u}) {
      auto icon = resources.LoadIconW(id);
      // In both libraries, the icon loader must pick the 16-pixel image.
      ASSERT_TRUE(icon) << "icon " << id;
      EXPECT_EQ(icon->width, 16u);
    }
    for (unsigned id : {108u, 117u, 126u, 127u, 132u, 133u, 136u, 139u, 150u, 154u, 156u,
                        162u, 163u, 171u, 173u, 176u, 216u, 217u, 227u, 269u, 278u})
      EXPECT_TRUE(resources.LoadImageW(id)) << "image " << id;
    auto menu = resources.LoadMenuW(104);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->items.empty());
    auto accelerators = resources.LoadAcceleratorsW(117);
    ASSERT_TRUE(accelerators);
    EXPECT_FALSE(accelerators->empty());
  }
  // The two libraries really differ in language.
  wchar_t en[64], de[64];
  // Each Resources here is a temporary, destroyed at the end of its statement after its string is
  // copied out.
  Resources(Wide(kLocales + "/en-us.lres").c_str()).LoadStringW(284, en, 64);
  Resources(Wide(kLocales + "/de-de.lres").c_str()).LoadStringW(284, de, 64);
  EXPECT_NE(std::wstring(en), std::wstring(de));
}

TEST_F(LibraryFile, StringsAreCutToTheBufferAndMissingOnesGiveZero) {
  // Stored as UTF-8, "Grüße" is 7 bytes but 5 wide characters; the count returned is in
  // characters, without the terminator.
  const std::string text = "Grüße";
  auto resources = Make({{ResourceKind::String, 0, 7, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}}});
  wchar_t buffer[8] = {L'x'};
  EXPECT_EQ(resources->LoadStringW(7, buffer, 8), 5);
  EXPECT_EQ(std::wstring(buffer), L"Grüße");
  // A buffer of 3 holds 2 characters plus the terminator, so the text is cut to "Gr".
  EXPECT_EQ(resources->LoadStringW(7, buffer, 3), 2);
  EXPECT_EQ(std::wstring(buffer), L"Gr");
  // A missing id returns 0 and also empties the buffer, so no earlier text is left behind.
  EXPECT_EQ(resources->LoadStringW(8, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 0);
  // A null buffer or a size of 0 returns 0.
  EXPECT_EQ(resources->LoadStringW(7, nullptr, 8), 0);
  EXPECT_EQ(resources->LoadStringW(7, buffer, 0), 0);
}

TEST_F(LibraryFile, IconLoadPrefersSixteenThenTheImageNearestTheDefaultSize) {
  const auto p16 = FakePng(16, 16), p24 = FakePng(24, 24), p48 = FakePng(48, 48), p40 = FakePng(40, 40);
  // Entries are kind, pixel edge, id and bytes. Id 1 has 48 and 16, and 16 wins although listed
  // second. Id 2 lacks 16, so between 24 and 40 the loader picks 40. Id 3 has only 48, and id 4
  // has nothing.
  auto resources = Make({{ResourceKind::Icon, 48, 1, p48},
                         {ResourceKind::Icon, 16, 1, p16},
                         {ResourceKind::Icon, 24, 2, p24},
                         {ResourceKind::Icon, 40, 2, p40},
                         {ResourceKind::Icon, 48, 3, p48}});
  struct Case {
    unsigned id;
    uint32_t edge;  // 0: no icon
  } cases[] = {{1, 16}, {2, 40}, {3, 48}, {4, 0}};
  for (const auto& c : cases) {
    auto icon = resources->LoadIconW(c.id);
    if (!c.edge) {
      EXPECT_FALSE(icon) << c.id;
      continue;
    }
    ASSERT_TRUE(icon) << c.id;
    EXPECT_EQ(icon->width, c.edge) << c.id;
  }
  // "#" followed by digits is read as a numeric id; a plain name with no such entry fails.
  EXPECT_TRUE(resources->LoadIconW(L"#1"));
  EXPECT_FALSE(resources->LoadIconW(L"LOGO"));
}

TEST_F(LibraryFile, CursorsCarryTheirHotSpotInsideThePicture) {
  auto cursor = FakePng(32, 32);
  // Each cursor starts with two 16-bit little-endian words, hot spot x then y, ahead of the PNG.
  // good gives (5, 31). outside gives x = 32, equal to the 32-pixel width, so it is refused: each
  // coordinate must lie in 0 to 31.
  std::vector<uint8_t> good = {5, 0, 31, 0}, outside = {32, 0, 0, 0};
  good.insert(good.end(), cursor.begin(), cursor.end());
  outside.insert(outside.end(), cursor.begin(), cursor.end());
  auto resources = Make({{ResourceKind::Cursor, 0, 1, good}, {ResourceKind::Cursor, 0, 2, outside}});
  auto loaded = resources->LoadCursorW(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->hot_x, 5u);
  EXPECT_EQ(loaded->hot_y, 31u);
  EXPECT_FALSE(resources->LoadCursorW(2));
}

TEST_F(LibraryFile, RawBytesByNameAndType) {
  const std::vector<uint8_t> png = FakePng(3, 2);
  auto resources = Make({{ResourceKind::Png, 0, 300, png}});
  // The name finds the same entry with or without "#". The handle then gives the exact stored size
  // and bytes.
  for (const wchar_t* name : {L"300", L"#300"}) {
    HRSRC found = resources->FindResourceW(name, L"PNG");
    ASSERT_TRUE(found) << name;
    ASSERT_EQ(resources->SizeofResource(found), png.size());
    EXPECT_EQ(std::memcmp(resources->LoadResource(found), png.data(), png.size()), 0);
  }
  // Lookups fail on a wrong type, an absent id, or a name that is not a number.
  EXPECT_FALSE(resources->FindResourceW(L"300", L"icon"));
  EXPECT_FALSE(resources->FindResourceW(L"301", L"png"));
  EXPECT_FALSE(resources->FindResourceW(L"x300", L"png"));
  EXPECT_FALSE(resources->FindResourceW(300, L"bitmap"));
  // A null handle gives size 0 and a null pointer rather than a failure.
  EXPECT_EQ(resources->SizeofResource(nullptr), 0u);
  EXPECT_EQ(resources->LoadResource(nullptr), nullptr);
}

TEST_F(LibraryFile, AMissingOrDamagedLibraryLeavesANullModuleAndEveryLoadFails) {
  corekit_test::WriteFile(Path("bad.lres"), "LRES\x01\x00\x00\x00\xff\xff\xff\x0f");
  for (const char* name : {"missing.lres", "bad.lres"}) {
    // A missing file and a damaged one end alike: a null instance, and every loader returns
    // nothing.
    Resources resources(WPath(name).c_str());
    EXPECT_EQ(resources.GetInstance(), nullptr);
    wchar_t text[8];
    EXPECT_EQ(resources.LoadStringW(105, text, 8), 0);
    EXPECT_FALSE(resources.LoadIconW(102));
    EXPECT_FALSE(resources.LoadImageW(117));
    EXPECT_FALSE(resources.LoadMenuW(104));
    EXPECT_FALSE(resources.FindResourceW(117, L"png"));
  }
}

// Headers and directories that break the format's rules, built from a good
// two-entry library.
TEST(LibraryFormat, RefusesFilesThatBreakItsRules) {
  // The patch offsets follow the layout the case labels imply. The magic is at 0, the version at 4
  // and the entry count at 8. The directory starts at 16, and each entry has its ordering key at
  // +4, its data offset at +8 and its size at +12.
  const std::vector<uint8_t> a = {1, 2, 3}, b = {4, 5};
  std::vector<uint8_t> good;
  ASSERT_TRUE(BuildResourceLibrary({{ResourceKind::String, 0, 1, a}, {ResourceKind::String, 0, 2, b}}, good));
  ASSERT_TRUE(ResourceLibrary::FromBytes(good));
  // Copies the good bytes and overwrites one field, so each case breaks exactly one rule.
  auto patch = [&](size_t at, std::vector<uint8_t> bytes) {
    auto copy = good;
    std::copy(bytes.begin(), bytes.end(), copy.begin() + long(at));
    return copy;
  };
  // Setting the first entry's key to 9 puts it after the second's 2, which is out of order.
  // Setting it to 2 makes it equal to the second, a duplicate.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"wrong magic", patch(0, {'L', 'R', 'E', 'Z'})},
      {"unknown version", patch(4, {2, 0})},
      {"more entries than the file holds", patch(8, {0xFF, 0xFF, 0xFF, 0x0F})},
      {"data past the end", patch(16 + 12, {0xFF, 0, 0, 0})},
      {"size wraps past the end", patch(16 + 12, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"data inside the directory", patch(16 + 8, {16, 0, 0, 0})},
      {"entries out of order", patch(16 + 4, {9, 0, 0, 0})},
      {"the same entry twice", patch(16 + 4, {2, 0, 0, 0})},
  };
  for (const auto& c : cases) EXPECT_FALSE(ResourceLibrary::FromBytes(c.bytes)) << c.what;
  // Every cut of a real library is refused, since its data run to the end.
  std::vector<uint8_t> real;
  ASSERT_TRUE(BuildResourceLibrary({{ResourceKind::String, 0, 7, a}}, real));
  // Every prefix, from 0 bytes to one short of the whole, must be refused. The data reach the last
  // byte, so any cut leaves an entry short.
  for (size_t n = 0; n < real.size(); ++n)
    EXPECT_FALSE(ResourceLibrary::FromBytes({real.begin(), real.begin() + long(n)})) << n;
  // Two entries alike cannot be built.
  std::vector<uint8_t> out;
  // The same kind, size and id twice: the builder itself refuses.
  EXPECT_FALSE(BuildResourceLibrary({{ResourceKind::Png, 0, 1, a}, {ResourceKind::Png, 0, 1, b}}, out));
}

TEST(MenuDescription, ParsesNestingAndRefusesBrokenText) {
  // One statement per line. # starts a comment. item takes a command number, a quoted caption with
  // \" escapes and an optional default flag. popup opens a nested list closed by end.
  auto menu = ParseMenu(
      "# tray\n"
      "item 286 \"&Restore \\\"now\\\"\" default\n"
      "separator\n"
      "popup \"More\"\n"
      "  item 210 \"About\"\n"
      "end\n");
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->items.size(), 3u);
  EXPECT_EQ(menu->items[0].command, 286u);
  EXPECT_EQ(menu->items[0].text, L"&Restore \"now\"");
  EXPECT_TRUE(menu->items[0].is_default);
  EXPECT_EQ(menu->items[1].type, MenuItem::Type::Separator);
  ASSERT_EQ(menu->items[2].items.size(), 1u);
  EXPECT_EQ(menu->items[2].items[0].command, 210u);

  std::string deep;
  // kMaxMenuDepth + 1 nested popups, one past the limit, all properly closed, so depth alone
  // causes the refusal.
  for (int i = 0; i <= kMaxMenuDepth; ++i) deep += "popup \"p\"\n";
  for (int i = 0; i <= kMaxMenuDepth; ++i) deep += "end\n";
  // Each text fails on one point: a missing number, a number too large, an unquoted or
  // unterminated caption, an unknown flag, a popup never closed, an end with nothing open, an
  // unknown keyword, and words after separator.
  const char* broken[] = {"item \"x\"",         "item 70000 \"x\"", "item 1 x", "item 1 \"x",
                          "item 1 \"x\" often", "popup \"x\"",      "end",      "menu 1",
                          "separator now"};
  for (const char* text : broken) EXPECT_FALSE(ParseMenu(text)) << text;
  EXPECT_FALSE(ParseMenu(deep));
  std::string error;
  // With an error string given, the message names the failing line: the second, whose item has no
  // caption.
  EXPECT_FALSE(ParseMenu("separator\nitem 1\n", &error));
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(Accelerators, KeysReadAndPrintBackAndRecordsAreChecked) {
  const char* keys[] = {"F1", "Shift+F1", "Ctrl+Q", "Ctrl+Alt+Shift+Delete", "Escape", "PageDown", "Ctrl+1"};
  for (const char* key : keys) {
    Accelerator a;
    // Parsing then printing gives back the exact text, so modifiers print in the order Ctrl, Alt,
    // Shift.
    ASSERT_TRUE(ParseAcceleratorKey(key, a)) << key;
    EXPECT_EQ(AcceleratorKeyText(a), key);
  }
  Accelerator a;
  for (const char* bad : {"", "F13", "Hyper+A", "Ctrl+", "AB"}) EXPECT_FALSE(ParseAcceleratorKey(bad, a)) << bad;
  // Records of modifier flags, key code and command pass through bytes and back, keeping order and
  // commands.
  const std::vector<Accelerator> table = {{kAccelControl, 'Q', 57665}, {0, 0x70, 209}};
  auto bytes = AcceleratorBytes(table);
  auto back = ParseAccelerators(bytes);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].command, 57665);
  // A byte short of whole records is refused, as is a hand-made six-byte record.
  bytes.pop_back();
  EXPECT_FALSE(ParseAccelerators(bytes));
  EXPECT_FALSE(ParseAccelerators(std::vector<uint8_t>{0x08, 0, 'Q', 0, 1, 0}));
}

}  // namespace
