// Text fields as DefineEditText places them: glyphs of an embedded font
// (squares of the em, so their places can be checked to the pixel), device
// fonts through fontconfig, border and background, alignment, word wrap,
// autoSize, and the transforms of their parents.
#include <gtest/gtest.h>

#include <cmath>

#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;

constexpr Rgba kRed{255, 0, 0, 255};

struct Shown {
  std::unique_ptr<SWF::Movie> movie;
  int w = 100, h = 60;
  std::vector<uint8_t> px;
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
  bool Red(int x, int y) const { return At(x, y)[2] == 255 && At(x, y)[1] == 0 && At(x, y)[3] == 255; }
};

// One field on a 100 x 60 stage, optionally inside a sprite placed with
// `parent`.
Shown Show(EditText field, std::optional<Place> parent = {}, const std::string& deviceFont = "") {
  Writer w(8, 100, 60, 12);
  field.font = deviceFont.empty() ? w.Font2("Squares", "AB ") : w.Font2(deviceFont);
  field.outlines = deviceFont.empty();
  const uint16_t id = w.EditText(field);
  if (parent) {
    w.BeginSprite();
    w.PlaceObject(1, {id});
    w.ShowFrame();
    parent->id = w.EndSprite();
    w.PlaceObject(1, *parent);
  } else {
    w.PlaceObject(1, {id});
  }
  w.ShowFrame();
  Shown s;
  std::string error;
  s.movie = SWF::Movie::Load(w.Finish(false), &error);
  EXPECT_TRUE(s.movie) << error;
  s.px.assign(size_t(s.w) * s.h * 4, 0);
  if (s.movie) {
    EXPECT_TRUE(s.movie->Render(s.px.data(), s.w, s.h, size_t(s.w) * 4));
  }
  return s;
}

EditText Field(const std::string& text) {
  EditText f;
  f.x = 10, f.y = 10, f.width = 80, f.height = 30;
  f.text = text;
  f.size = 20;
  f.color = kRed;
  return f;
}

TEST(TextField, EmbeddedGlyphsSitInsideTheGutterOverBackgroundAndBorder) {
  EditText f = Field("AB");
  f.border = true;  // with a white background
  const Shown s = Show(f);
  // Glyphs one em (20 px) wide from 2 px inside the box; baseline at the
  // ascent (one em) below the top gutter.
  EXPECT_TRUE(s.Red(13, 13));
  EXPECT_TRUE(s.Red(31, 31));
  EXPECT_TRUE(s.Red(33, 20));  // the second glyph
  EXPECT_TRUE(s.Red(51, 20));
  const uint8_t* inside = s.At(60, 20);
  EXPECT_EQ(inside[0] + inside[1] + inside[2] + inside[3], 4 * 255);  // white background
  for (auto [x, y] : {std::pair{10, 20}, {90, 20}, {50, 10}, {50, 40}}) {
    const uint8_t* p = s.At(x, y);
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;  // black border on the box's edges
    EXPECT_EQ(p[3], 255) << x << "," << y;
  }
  EXPECT_EQ(s.At(9, 20)[3], 0);
  EXPECT_EQ(s.At(91, 20)[3], 0);
}

TEST(TextField, AlignmentPlacesTheLineInTheBox) {
  // A box of 81 px leaves 77 inside the gutters; centred and right-aligned
  // lines end a pixel short of the right gutter, so 36 px are left over.
  const struct {
    int align;
    int firstGlyphX;  // stage pixel of the first glyph's left edge
  } cases[] = {{0, 12}, {1, 48}, {2, 30}};
  for (const auto& c : cases) {
    EditText f = Field("AB");
    f.width = 81;
    f.align = c.align;
    const Shown s = Show(f);
    EXPECT_TRUE(s.Red(c.firstGlyphX + 1, 20)) << c.align;
    EXPECT_TRUE(s.Red(c.firstGlyphX + 39, 20)) << c.align;
    EXPECT_EQ(s.At(c.firstGlyphX - 1, 20)[3], 0) << c.align;
    EXPECT_EQ(s.At(c.firstGlyphX + 41, 20)[3], 0) << c.align;
  }
}

TEST(TextField, WordWrapMovesTheWordThatDoesNotFit) {
  EditText f = Field("AB AB");
  f.width = 60;  // room for 56 px: "AB " fits, the second word does not
  f.height = 45;
  f.wordWrap = f.multiline = true;
  Shown s = Show(f);
  EXPECT_TRUE(s.Red(13, 20));
  EXPECT_TRUE(s.Red(13, 40));  // the second line, one em lower
  EXPECT_TRUE(s.Red(51, 40));
  EXPECT_EQ(s.At(55, 20)[3], 0);
  // A third line that would end past the box's bottom gutter is not shown.
  f.text = "AB AB AB";
  s = Show(f);
  EXPECT_TRUE(s.Red(13, 40));
  EXPECT_EQ(s.At(13, 53)[3], 0);
  // Without wrap the second word runs on and is cut at the box (10..90).
  f.text = "AB AB";
  f.wordWrap = false;
  f.width = 80;
  s = Show(f);
  EXPECT_EQ(s.At(13, 40)[3], 0);
  EXPECT_TRUE(s.Red(85, 20));
  EXPECT_EQ(s.At(95, 20)[3], 0);
}

TEST(TextField, AutoSizeFitsTheBoxToTheText) {
  EditText f = Field("ABA");
  f.width = 20;
  f.autoSize = true;
  f.border = true;
  const Shown s = Show(f);
  // Three glyphs of 20 px and the gutters: 64 x 24 px.
  EXPECT_DOUBLE_EQ(s.movie->RootWidth(), 64);
  EXPECT_DOUBLE_EQ(s.movie->RootHeight(), 24);
  EXPECT_TRUE(s.Red(71, 20));
  EXPECT_EQ(s.At(74, 34)[3], 255);  // the border's corner
}

TEST(TextField, MirroredAndFadedParentsApplyToTheText) {
  Place parent;
  parent.x = 100;
  parent.scaleX = -1;
  parent.alphaPercent = 50;
  const Shown s = Show(Field("A"), parent);
  // The glyph at 12..32 of the field shows at 68..88, half transparent.
  EXPECT_NEAR(s.At(80, 20)[3], 128, 2);
  EXPECT_EQ(s.At(80, 20)[2], s.At(80, 20)[3]);
  EXPECT_EQ(s.At(20, 20)[3], 0);
}

// The centre of the ink of a picture, along x.
double InkCentre(const Shown& s, int* count) {
  double sum = 0;
  *count = 0;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (s.At(x, y)[3] > 128) sum += x, ++*count;
  return *count ? sum / *count : 0;
}

TEST(TextField, DeviceFontsDrawThroughFontconfigInsideTheGutter) {
  EditText f = Field("Lumetto lumetto lumetto");
  f.x = 0;
  f.width = 60;
  const Shown plain = Show(f, {}, "DejaVu Sans");
  int ink = 0;
  InkCentre(plain, &ink);
  EXPECT_GT(ink, 50);
  for (int y = 0; y < 60; ++y) EXPECT_EQ(plain.At(58, y)[3], 0) << y;  // cut at the right gutter
  // Under a mirroring parent the box is turned inside out: device text
  // shows nothing, as the player draws it.
  Place parent;
  parent.x = 100;
  parent.scaleX = -1;
  const Shown mirrored = Show(f, parent, "DejaVu Sans");
  int mirroredInk = 0;
  InkCentre(mirrored, &mirroredInk);
  EXPECT_EQ(mirroredInk, 0);
}

TEST(TextField, DeviceTextIsHintedOnWholePixelsAsThePlayerShowsIt) {
  // The sizes the player gives this line: 70 px of hinted advances and a
  // 14 px line, inside the 2 px gutters.
  EditText f = Field("Hello World");
  f.size = 12;
  f.autoSize = true;
  const Shown s = Show(f, {}, "DejaVu Sans");
  EXPECT_DOUBLE_EQ(s.movie->RootWidth(), 74);
  EXPECT_NEAR(s.movie->RootHeight(), 18, 0.1);  // the font's ascent and descent, unhinted
  // The H's left stem is one whole column of full ink from the cap height
  // to the baseline (13 px below the top), with no grey beside it.
  for (int y = 14; y < 23; ++y) {
    EXPECT_TRUE(s.Red(13, y)) << y;
    EXPECT_EQ(s.At(12, y)[3], 0) << y;
  }
  EXPECT_EQ(s.At(13, 23)[3], 0);
}

}  // namespace
