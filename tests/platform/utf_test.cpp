/*
 * Checks the round trip between bytes, UTF-16 and wide strings. Well-formed UTF-8 decodes to its
 * code points, while each byte that belongs to no valid sequence is carried as the unit 0xDC00
 * plus the byte, so writing back restores the bytes exactly. Lone surrogate halves coming from
 * UTF-16 are written in the three-byte form and read back unchanged.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using platform::ToUtf16;
using platform::ToUtf8;
using platform::ToWide;

// The unit a byte that is not UTF-8 stands for.
constexpr char16_t Byte(uint8_t b) { return char16_t(0xDC00 + b); }

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

// Pairs bytes with the UTF-16 they must read as; the UTF-8 writer must then give back exactly
// those bytes.
struct Case {
  const char* what;
  std::string bytes;
  std::u16string text;
};

TEST(Utf, BytesReadAsUnicodeOrStandForThemselvesAndWriteBackExactly) {
  // An encoded surrogate reads as itself only when writing it back can neither join a pair nor
  // clash with a byte's unit. ED B2 80 is 0xDC80, which is Byte(0x80). ED A0 80 before ED B0 80,
  // or before FF (read as 0xDCFF), would write back as one four-byte letter. So in those cases the
  // high half falls back to bytes.
  const Case cases[] = {
      {"ASCII", "beach.png", u"beach.png"},
      {"two-byte letters", "Zo\xC3\xAB \xC3\x9F", u"Zo\u00EB \u00DF"},
      {"three-byte", "\xE2\x82\xAC 5", u"\u20AC 5"},
      {"four-byte, a surrogate pair", "\xF0\x9F\x98\x80!", u"\U0001F600!"},
      {"the highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"a Latin-1 letter before ASCII", "caf\xE9 au lait", u"caf" + Units({Byte(0xE9)}) + u" au lait"},
      {"Latin-1 letters around ASCII", "\xE9t\xE9", Units({Byte(0xE9), u't', Byte(0xE9)})},
      {"a lone continuation byte", "a\x80z", Units({u'a', Byte(0x80), u'z'})},
      {"continuation bytes in a row", "\xBF\x80", Units({Byte(0xBF), Byte(0x80)})},
      {"a cut-off three-byte sequence before ASCII", "\xE2\x82\x41", Units({Byte(0xE2), Byte(0x82), u'A'})},
      {"a cut-off four-byte sequence at the end", "x\xF0\x9F\x98", Units({u'x', Byte(0xF0), Byte(0x9F), Byte(0x98)})},
      {"a lead byte before a valid letter", "\xC3\xC3\xA9", Units({Byte(0xC3), u'\u00E9'})},
      {"an overlong slash", "\xC0\xAF", Units({Byte(0xC0), Byte(0xAF)})},
      {"an overlong three-byte NUL", "\xE0\x80\x80", Units({Byte(0xE0), Byte(0x80), Byte(0x80)})},
      {"an overlong four-byte form", "\xF0\x82\x82\xAC", Units({Byte(0xF0), Byte(0x82), Byte(0x82), Byte(0xAC)})},
      {"past U+10FFFF", "\xF4\x90\x80\x80", Units({Byte(0xF4), Byte(0x90), Byte(0x80), Byte(0x80)})},
      {"bytes UTF-8 never uses", "\xF8\xFE\xFF", Units({Byte(0xF8), Byte(0xFE), Byte(0xFF)})},
      {"an encoded high surrogate alone", "\xED\xA0\x80", Units({0xD800})},
      {"an encoded low surrogate alone", "a\xED\xBF\xBF", Units({u'a', 0xDFFF})},
      {"an encoded high surrogate before a letter", "\xED\xAF\xBFx", Units({0xDBFF, u'x'})},
      {"encoded surrogates as a pair", "\xED\xA0\x80\xED\xB0\x80", Units({Byte(0xED), Byte(0xA0), Byte(0x80), 0xDC00})},
      {"an encoded high surrogate before a stray byte", "\xED\xA0\x80\xFF",
       Units({Byte(0xED), Byte(0xA0), Byte(0x80), Byte(0xFF)})},
      {"an encoded surrogate in the byte range", "\xED\xB2\x80", Units({Byte(0xED), Byte(0xB2), Byte(0x80)})},
      {"NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ToUtf16(c.bytes), c.text);
    EXPECT_EQ(ToUtf8(c.text), c.bytes);
    // Wide text from bytes and from UTF-16 must match; the last check shows a four-byte letter as
    // one wchar_t.
    EXPECT_EQ(ToWide(c.bytes), ToWide(c.text)) << "wide text, one unit a code point";
    EXPECT_EQ(ToUtf8(ToWide(c.bytes)), c.bytes);
    EXPECT_EQ(ToUtf16(ToWide(c.text)), c.text);
  }
  EXPECT_EQ(ToWide("\xF0\x9F\x98\x80"), std::wstring(1, wchar_t(0x1F600)));
}

TEST(Utf, EverySingleHighByteRoundTripsAloneAndBetweenLetters) {
  // Runs through every byte from 0x80 to 0xFF, so Byte(b) spans 0xDC80 to 0xDCFF. A lead byte
  // alone counts as a cut-off sequence.
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string alone(1, char(b)), between = "a" + alone + "z";
    EXPECT_EQ(ToUtf16(alone), Units({Byte(uint8_t(b))})) << b;
    EXPECT_EQ(ToUtf8(ToUtf16(between)), between) << b;
    EXPECT_EQ(ToUtf8(ToWide(between)), between) << b;
  }
}

TEST(Utf, TextFromElsewhereWritesAsUtf8AndLoneHalvesComeBack) {
  const std::u16string texts[] = {
      Units({u'a', 0xD800, u'b'}),  // a lone high half
      Units({0xDBFF}),
      Units({u'x', 0xDC00}),  // a lone low half outside the byte range
      Units({0xD800, 0xD800, 0xE000}),
      Units({0xDFFF, 0xD800}),
      u"\uFFFF\U00010000",
  };
  for (const std::u16string& text : texts) {
    EXPECT_EQ(ToUtf16(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf16(ToWide(text)), text);
  }
  // A lone high half gets the three-byte form, the same bytes the decoder reads back as 0xD800.
  EXPECT_EQ(ToUtf8(Units({0xD800})), "\xED\xA0\x80");
  // A high half before a byte's unit is a pair like any other.
  EXPECT_EQ(ToUtf8(Units({0xD800, Byte(0x80)})), "\xF0\x90\x82\x80");
  // Wide values past Unicode have no form.
  EXPECT_EQ(ToUtf8(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
  // The UTF-16 writer also gives U+FFFD for 0x110000, one past U+10FFFF, so such values do not
  // round-trip.
  EXPECT_EQ(ToUtf16(std::wstring(1, wchar_t(0x110000))), u"\uFFFD");
}

// Random strings over the bytes that start, continue and break sequences.
TEST(Utf, RandomBytesAndRandomTextRoundTrip) {
  // Mixes ASCII, continuation bytes from 0x80 to 0xBF and lead bytes up to 0xFF, so random runs
  // form valid, cut-off and invalid sequences.
  const uint8_t alphabet[] = {'a',  '/',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xB0, 0xB2, 0xBF,
                              0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  // None of these low halves lies in 0xDC80 to 0xDCFF, the units that stand for bytes.
  const char16_t units[] = {u'a', 0xE9, 0x20AC, 0xD800, 0xDBFF, 0xDC00, 0xDC7F, 0xDD00, 0xDFFF, 0xFFFF};
  // A fixed seed makes every run draw the same cases.
  std::mt19937 random(12);
  for (int round = 0; round < 20000; ++round) {
    // Byte strings hold 0 to 9 bytes, texts 0 to 7 units.
    std::string bytes(random() % 10, '\0');
    for (char& b : bytes) b = char(alphabet[random() % std::size(alphabet)]);
    ASSERT_EQ(ToUtf8(ToUtf16(bytes)), bytes);
    ASSERT_EQ(ToUtf8(ToWide(bytes)), bytes);
    std::u16string text(random() % 8, u'\0');
    for (char16_t& u : text) u = units[random() % std::size(units)];
    ASSERT_EQ(ToUtf16(ToUtf8(text)), text);
  }
}

}  // namespace
