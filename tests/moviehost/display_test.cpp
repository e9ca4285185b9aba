// What the renderer shows of the display list beyond plain shapes: buttons,
// characters replaced at a depth, filters, colour-mapped bitmaps and text
// fields, on fixture movies through the public player.
#include <gtest/gtest.h>

#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  // Premultiplied B, G, R, A.
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
  bool Is(int x, int y, Rgba c) const {
    const uint8_t* p = At(x, y);
    return p[2] == c.r && p[1] == c.g && p[0] == c.b && p[3] == c.a;
  }
};

Picture Draw(const std::vector<uint8_t>& bytes, unsigned advance = 0, int w = 100, int h = 100) {
  std::string error;
  auto m = SWF::Movie::Load(bytes, &error);
  EXPECT_TRUE(m) << error;
  Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
  if (!m) return p;
  m->Advance(advance);
  EXPECT_TRUE(m->Render(p.px.data(), w, h, size_t(w) * 4));
  return p;
}

Fill Solid(Rgba c) {
  Fill f;
  f.color = c;
  return f;
}

constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

TEST(Display, ANewCharacterAtADepthReplacesOnlyShapes) {
  enum Kind { kShape, kSprite, kButton };
  // A PlaceObject naming a new character over an object swaps the drawing
  // between shapes only; sprites and buttons keep what they show.
  const struct {
    Kind from, to;
    bool replaced;
  } cases[] = {{kShape, kShape, true},   {kShape, kSprite, false},  {kShape, kButton, false},
               {kSprite, kShape, false}, {kSprite, kSprite, false}, {kSprite, kButton, false},
               {kButton, kShape, false}, {kButton, kSprite, false}, {kButton, kButton, false}};
  for (const auto& c : cases) {
    Writer w(6, 100, 100, 12);
    auto make = [&w](Kind kind, Rgba colour) -> uint16_t {
      const uint16_t shape = w.Shape({Path::Rect(25, 25, 50, 50)}, Solid(colour));
      if (kind == kShape) return shape;
      if (kind == kButton) return w.Button(shape);
      w.BeginSprite();
      w.PlaceObject(1, {shape});
      w.ShowFrame();
      return w.EndSprite();
    };
    w.PlaceObject(1, {make(c.from, kRed)});
    w.ShowFrame();
    w.ReplaceObject(1, make(c.to, kBlue));
    w.ShowFrame();
    w.Action(actions::Stop());
    w.ShowFrame();
    const Picture p = Draw(w.Finish(false), 3);
    EXPECT_TRUE(p.Is(50, 50, c.replaced ? kBlue : kRed)) << c.from << " -> " << c.to;
  }
}

TEST(Display, ButtonsShowTheirUpStateWithTheirSprites) {
  Writer w(6, 100, 100, 12);
  const uint16_t up = w.Shape({Path::Rect(10, 10, 30, 30)}, Solid(kRed));
  const uint16_t over = w.Shape({Path::Rect(60, 10, 20, 20)}, Solid(kGreen));
  const uint16_t inner = w.Shape({Path::Rect(10, 60, 20, 20)}, Solid(kBlue));
  w.BeginSprite();
  w.PlaceObject(1, {inner});
  w.ShowFrame();
  w.MoveObject(1, 40, 0);  // the sprite plays inside the button
  w.ShowFrame();
  const uint16_t sprite = w.EndSprite();
  Place place{w.Button(up, over)};
  place.x = 5;
  w.PlaceObject(1, place);
  w.PlaceObject(2, {w.Button(sprite)});
  w.ShowFrame();
  const Picture p = Draw(w.Finish(false), 1);
  EXPECT_TRUE(p.Is(44, 20, kRed));  // the up state, 5 px to the right
  EXPECT_EQ(p.At(12, 20)[3], 0);
  EXPECT_EQ(p.At(70, 20)[3], 0);     // the other states are not drawn
  EXPECT_TRUE(p.Is(60, 70, kBlue));  // the sprite's second frame
  EXPECT_EQ(p.At(20, 70)[3], 0);
}

TEST(Display, AClipLayerInsideAnotherKeepsItsOwnRangeUnderBoth) {
  // Layer A (depth 1) clips up to depth 2, which is layer B; B clips up to
  // depth 3, past A's range: the object at 3 shows inside both A and B.
  Writer w(8, 100, 100, 12);
  Place a{w.Shape({Path::Rect(0, 0, 60, 100)}, Solid(kGreen))};
  a.clipDepth = 2;
  Place b{w.Shape({Path::Rect(0, 0, 100, 60)}, Solid(kGreen))};
  b.clipDepth = 3;
  w.PlaceObject(1, a);
  w.PlaceObject(2, b);
  w.PlaceObject(3, {w.Shape({Path::Rect(0, 0, 100, 100)}, Solid(kBlue))});
  w.PlaceObject(4, {w.Shape({Path::Rect(90, 90, 10, 10)}, Solid(kRed))});
  w.ShowFrame();
  const Picture p = Draw(w.Finish(false));
  EXPECT_TRUE(p.Is(30, 30, kBlue));
  EXPECT_EQ(p.At(80, 30)[3], 0);    // outside A
  EXPECT_EQ(p.At(30, 80)[3], 0);    // outside B
  EXPECT_TRUE(p.Is(95, 95, kRed));  // past both ranges, unclipped
}

TEST(Display, BlurSpreadsAClipOverItsWidenedBounds) {
  Writer w(8, 100, 100, 12);
  Place place{w.Shape({Path::Rect(40, 40, 20, 20)}, Solid(kRed))};
  place.filters = {{Filter::Kind::Blur, 10, 10, 1, {}}};
  w.PlaceObject(1, place);
  w.ShowFrame();
  const Picture p = Draw(w.Finish(false));
  // The centre stays solid; inside the edge it fades, outside it spreads.
  EXPECT_TRUE(p.Is(50, 50, kRed));
  EXPECT_GT(p.At(40, 50)[3], 80);
  EXPECT_LT(p.At(40, 50)[3], 180);
  EXPECT_GT(p.At(37, 50)[3], 0);
  EXPECT_LT(p.At(37, 50)[3], p.At(40, 50)[3]);
  EXPECT_EQ(p.At(30, 50)[3], 0);
  // The blur keeps colours premultiplied: red only.
  EXPECT_EQ(p.At(37, 50)[2], p.At(37, 50)[3]);
  EXPECT_EQ(p.At(37, 50)[1], 0);
}

TEST(Display, ColourMatrixCoversTheUprightBoundsOfARotatedClip) {
  Writer w(8, 100, 100, 12);
  Place place{w.Shape({Path::Rect(-15, -15, 30, 30)}, Solid(kBlue))};
  place.x = place.y = 50;
  place.rotation = 45;
  // Every pixel of the filter's region becomes opaque green.
  place.filters = {{Filter::Kind::ColorMatrix, 0, 0, 0, std::vector<float>(20, 0.0f)}};
  place.filters[0].matrix[9] = 255;
  place.filters[0].matrix[19] = 255;
  w.PlaceObject(1, place);
  w.ShowFrame();
  const Picture p = Draw(w.Finish(false));
  // The diamond reaches 50 +- 21.2 px; its upright box's corners are green.
  EXPECT_TRUE(p.Is(50, 50, kGreen));
  EXPECT_TRUE(p.Is(31, 31, kGreen));
  EXPECT_TRUE(p.Is(69, 69, kGreen));
  EXPECT_EQ(p.At(27, 27)[3], 0);
  EXPECT_EQ(p.At(73, 50)[3], 0);
}

TEST(Display, ColourMappedBitmapsKeepTheirChannelsAndRowPadding) {
  // Three pixels a row: rows are padded to four bytes in the stored data.
  const std::vector<Rgba> palette = {{10, 20, 30, 255}, {200, 100, 50, 255}, {0, 0, 0, 0}, {255, 255, 255, 128}};
  const std::vector<uint8_t> indexes = {0, 1, 2, 1, 0, 3};
  for (bool alpha : {false, true}) {
    // One bitmap pixel to a stage pixel, so that each shows unfiltered.
    Writer w(8, 3, 2, 12);
    Fill fill;
    fill.kind = Fill::Kind::Bitmap;
    fill.bitmapId = w.MappedBitmap(3, 2, palette, indexes, alpha);
    w.PlaceObject(1, {w.Shape({Path::Rect(0, 0, 3, 2)}, fill)});
    w.ShowFrame();
    const Picture p = Draw(w.Finish(false), 0, 3, 2);
    EXPECT_TRUE(p.Is(0, 0, {10, 20, 30, 255})) << alpha;
    EXPECT_TRUE(p.Is(1, 0, {200, 100, 50, 255})) << alpha;
    EXPECT_TRUE(p.Is(0, 1, {200, 100, 50, 255})) << alpha;
    EXPECT_TRUE(p.Is(1, 1, {10, 20, 30, 255})) << alpha;
    // Without alpha the palette is opaque; with it, alpha 0 is transparent.
    EXPECT_TRUE(p.Is(2, 0, alpha ? Rgba{0, 0, 0, 0} : Rgba{0, 0, 0, 255})) << alpha;
    if (!alpha) {
      EXPECT_TRUE(p.Is(2, 1, {255, 255, 255, 255}));
    }
  }
}

}  // namespace

// A sprite cached as a bitmap shows, frame after frame, what it shows drawn
// every time: its picture is made again when a child moves on its timeline,
// when it moves itself and when a script moves a child within its bounds.
TEST(Display, ASpriteCachedAsABitmapFollowsEveryChangeOfWhatItShows) {
  auto movie = [](bool cached) {
    Writer w(8, 100, 100, 12);
    const uint16_t square = w.Shape({Path::Rect(0, 0, 40, 40)}, Solid(kRed));
    const uint16_t disc = w.Shape({Path::Ellipse(0, 0, 8, 8)}, Solid(kBlue));
    w.BeginSprite();
    w.PlaceObject(1, {square});
    w.PlaceObject(2, {.id = disc, .x = 25, .y = 20, .name = "disc"});
    w.ShowFrame();
    w.MoveObject(1, 10, 5);
    w.Action(actions::Stop());
    w.ShowFrame();
    const uint16_t sprite = w.EndSprite();
    w.PlaceObject(1, {.id = sprite, .x = 10, .y = 10, .name = "s", .cacheAsBitmap = cached});
    w.ShowFrame();
    w.ShowFrame();
    w.MoveObject(1, 40.5, 30);
    w.ShowFrame();
    w.Action(actions::SetMember("s.disc", "_x", 35));
    w.ShowFrame();
    w.Action(actions::Stop());
    w.ShowFrame();
    std::string error;
    auto m = SWF::Movie::Load(w.Finish(false), &error);
    EXPECT_TRUE(m) << error;
    return m;
  };
  auto cached = movie(true), drawn = movie(false);
  ASSERT_TRUE(cached && drawn);
  std::vector<uint8_t> a(100 * 100 * 4), b(a.size());
  std::vector<std::vector<uint8_t>> seen;
  for (int frame = 0; frame < 6; ++frame) {
    std::fill(a.begin(), a.end(), 0), std::fill(b.begin(), b.end(), 0);
    ASSERT_TRUE(cached->Render(a.data(), 100, 100, 400));
    ASSERT_TRUE(drawn->Render(b.data(), 100, 100, 400));
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    EXPECT_LE(worst, 2) << "frame " << frame;
    if (seen.empty() || seen.back() != b) seen.push_back(b);
    cached->Advance(), drawn->Advance();
  }
  EXPECT_EQ(seen.size(), 4u) << "the first picture, then the child's, the sprite's and the script's moves";
}
