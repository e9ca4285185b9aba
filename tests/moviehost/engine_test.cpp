// The engine on fixture movies, checked pixel by pixel where it matters.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures.h"
#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;

// Each pixel is 4 bytes, rows packed w * 4 apart. As the tests read it, index 2 is red, 1 green, 0
// blue and 3 alpha.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

Picture Render(SWF::Movie& m, int w, int h) {
  // The buffer starts at zero, so anything the movie leaves untouched reads as fully transparent.
  Picture p{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)};
  // EXPECT rather than ASSERT, so a failed render still returns the blank picture and the test
  // goes on to report the pixels it checks.
  EXPECT_TRUE(m.Render(p.px.data(), w, h, size_t(w) * 4));
  return p;
}

std::unique_ptr<SWF::Movie> Load(const std::vector<uint8_t>& bytes) {
  std::string error;
  auto m = SWF::Movie::Load(bytes, &error);
  // A failed load is recorded as a test failure, and the null pointer is returned for the caller
  // to guard.
  EXPECT_TRUE(m) << error;
  return m;
}

Fill Solid(Rgba c) {
  Fill f;
  f.color = c;
  return f;
}

TEST(Engine, RedSquareIsRedWhereItShouldBeAndTransparentAround) {
  // Builds the same one-square movie either plain or zlib-compressed. The square covers pixels
  // 20..60 on both axes.
  auto movie = [](bool compressed) {
    Writer w(8, 100, 100, 12);
    w.PlaceObject(1, {w.Shape({Path::Rect(20, 20, 40, 40)}, Solid({255, 0, 0, 255}))});
    w.ShowFrame();
    return w.Finish(compressed);
  };
  // Plain, zlib and LZMA bodies.
  for (const auto& bytes : {movie(false), movie(true), fixtures::StoredAsZws(movie(false))}) {
    auto m = Load(bytes);
    // Streaming bytes[0] names the signature letter, so a failure shows which of the three
    // encodings broke.
    ASSERT_TRUE(m) << bytes[0];
    EXPECT_EQ(m->StageWidth(), 100u) << bytes[0];
    const Picture p = Render(*m, 100, 100);
    EXPECT_EQ(p.At(40, 40)[2], 255) << bytes[0];
    EXPECT_EQ(p.At(40, 40)[3], 255);
    EXPECT_EQ(p.At(40, 40)[0], 0);
    // Each point is just outside the square. (19, 40) is one pixel left of its edge at 20; the
    // others are past 60.
    for (auto [x, y] : {std::pair{10, 10}, {70, 40}, {40, 70}, {19, 40}}) EXPECT_EQ(p.At(x, y)[3], 0) << x << "," << y;
    // The root's width is the square's own 40 px, not the stage's 100.
    EXPECT_DOUBLE_EQ(m->RootWidth(), 40);
  }
}

TEST(Engine, GradientsAndBitmapsFillTheirShapes) {
  Writer w(8, 120, 40, 12);
  Fill linear;
  linear.kind = Fill::Kind::Linear;
  linear.stops = {{0, {0, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
  // The gradient square is 32768 twips, that is 1638.4 px, across. Scaling by 40 / 1638.4 makes it
  // span 40 px, centred on (20, 20).
  linear.scaleX = 40 / 1638.4;  // 40 px wide
  linear.x = 20;
  linear.y = 20;
  Fill radial = linear;
  radial.kind = Fill::Kind::Radial;
  radial.stops = {{0, {0, 255, 0, 255}}, {255, {0, 255, 0, 0}}};
  radial.scaleY = radial.scaleX;
  radial.x = 60;
  // A 4 x 4 yellow bitmap with a transparent top-left pixel. At scale 5 that pixel covers 90..95 x
  // 10..15, which (92, 12) falls inside.
  std::vector<Rgba> pixels(4 * 4, {255, 255, 0, 255});
  pixels[0] = {0, 0, 0, 0};
  Fill bitmap;
  bitmap.kind = Fill::Kind::Bitmap;
  bitmap.bitmapId = w.Bitmap(4, 4, pixels);
  bitmap.scaleX = bitmap.scaleY = 5;  // 20 x 20 px
  bitmap.x = 90;
  bitmap.y = 10;
  w.PlaceObject(1, {w.Shape({Path::Rect(0, 0, 40, 40)}, linear)});
  w.PlaceObject(2, {w.Shape({Path::Rect(40, 0, 40, 40)}, radial)});
  w.PlaceObject(3, {w.Shape({Path::Rect(90, 10, 20, 20)}, bitmap)});
  w.ShowFrame();
  auto m = Load(w.Finish(false));
  const Picture p = Render(*m, 120, 40);
  EXPECT_LT(p.At(2, 20)[0], 20);    // dark at the left
  EXPECT_GT(p.At(38, 20)[0], 235);  // blue at the right
  EXPECT_GT(p.At(20, 20)[0], 100);
  EXPECT_GT(p.At(60, 20)[1], 240);  // green centre, fading out
  // Near the radial square's corner the gradient is close to its last stop, whose alpha is 0.
  EXPECT_LT(p.At(41, 1)[3], 40);
  EXPECT_EQ(p.At(92, 12)[3], 0);     // the bitmap's transparent corner
  EXPECT_EQ(p.At(100, 20)[2], 255);  // yellow
  EXPECT_EQ(p.At(100, 20)[1], 255);
}

TEST(Engine, MaskedLayerShowsOnlyInsideItsMask) {
  Writer w(8, 100, 100, 12);
  const uint16_t mask = w.Shape({Path::Rect(0, 0, 50, 100)}, Solid({0, 0, 0, 255}));
  const uint16_t blue = w.Shape({Path::Rect(0, 0, 100, 100)}, Solid({0, 0, 255, 255}));
  Place m{mask};
  // The mask at depth 1 clips every object up to depth 2, so the blue square shows only in its
  // left half, 0..50.
  m.clipDepth = 2;
  w.PlaceObject(1, m);
  w.PlaceObject(2, {blue});
  w.ShowFrame();
  auto movie = Load(w.Finish(false));
  const Picture p = Render(*movie, 100, 100);
  EXPECT_EQ(p.At(25, 50)[0], 255);
  EXPECT_EQ(p.At(25, 50)[3], 255);
  EXPECT_EQ(p.At(75, 50)[3], 0);
}

TEST(Engine, SpriteMovesOnItsOwnTimelineAndTextDraws) {
  Writer w(8, 200, 100, 12);
  const uint16_t dot = w.Shape({Path::Rect(0, 0, 10, 10)}, Solid({0, 255, 0, 255}));
  w.BeginSprite();
  for (int i = 0; i < 4; ++i) {
    if (i == 0) w.PlaceObject(1, {dot});
    else w.MoveObject(1, 40.0 * i, 0);
    w.ShowFrame();
  }
  const uint16_t sprite = w.EndSprite();
  // The sprite is placed at (0, 10). On frame i its dot sits at x 40 * i, so on frame 0 it covers
  // 0..10 x 10..20.
  w.PlaceObject(1, {sprite, 0, 10});
  const uint16_t font = w.SquareFont();
  w.PlaceObject(2, {w.Text(font, 10, 90, 20, 3, 30, {255, 0, 0, 255})});
  w.ShowFrame();
  auto m = Load(w.Finish(false));
  Picture p = Render(*m, 200, 100);
  EXPECT_EQ(p.At(5, 15)[1], 255);
  EXPECT_EQ(p.At(85, 15)[3], 0);
  EXPECT_EQ(p.At(20, 80)[2], 255);  // first glyph square: 10..30 x 70..90
  EXPECT_EQ(p.At(50, 80)[2], 255);  // second, 30 px on
  EXPECT_EQ(p.At(35, 80)[3], 0);
  // Two advances put the sprite on frame 2, where the dot spans x 80..90. That empties (5, 15) and
  // fills (85, 15).
  m->Advance(2);
  p = Render(*m, 200, 100);
  EXPECT_EQ(p.At(5, 15)[3], 0);
  EXPECT_EQ(p.At(85, 15)[1], 255);
}

TEST(Engine, ScriptFollowsTheMouseAndStops) {
  Writer w(8, 100, 100, 12);
  const uint16_t dot = w.Shape({Path::Rect(-5, -5, 10, 10)}, Solid({255, 0, 0, 255}));
  Place p{dot};
  p.name = "dot";
  w.PlaceObject(1, p);
  using namespace actions;
  // dot._x = _root._xmouse; dot._y = _root._ymouse; on every frame.
  w.Action(Join({GetProperty("", 20), SetProperty("dot", 0), GetProperty("", 21), SetProperty("dot", 1)}));
  w.ShowFrame();
  // The second frame jumps back to the first and plays, so the mouse-following script runs again
  // on every loop.
  w.Action(GotoFrame(0));
  w.Action(Play());
  w.ShowFrame();
  auto m = Load(w.Finish(false));
  // The dot is centred on its origin, so after it follows the mouse it covers 65..75 x 25..35.
  m->SetMouse(70, 30);
  m->Advance(2);
  const Picture pic = Render(*m, 100, 100);
  EXPECT_EQ(pic.At(70, 30)[2], 255);
  EXPECT_EQ(pic.At(5, 5)[3], 0);
}

TEST(Engine, FirstFrameScriptRunsOnLoad) {
  Writer w(8, 100, 100, 12);
  Place p{w.Shape({Path::Rect(-5, -5, 10, 10)}, Solid({255, 0, 0, 255}))};
  p.x = p.y = 20;
  p.name = "dot";
  w.PlaceObject(1, p);
  using namespace actions;
  w.Action(Join({PushNumber(50), SetProperty("dot", 0)}));  // dot._x = 50
  w.ShowFrame();
  auto m = Load(w.Finish(false));
  // No Advance is called, so the position at 50 can only come from the first frame's script having
  // run during Load.
  const Picture pic = Render(*m, 100, 100);
  EXPECT_EQ(pic.At(20, 20)[3], 0);
  EXPECT_EQ(pic.At(50, 20)[2], 255);
}

TEST(Engine, ScriptsReadTheTimeFromTheMoviesClock) {
  Writer w(8, 200, 20, 12);
  const uint16_t box = w.Shape({Path::Rect(0, 0, 4, 4)}, Solid({255, 0, 0, 255}));
  w.PlaceObject(1, {box});  // stays at the origin
  Place dot{box};
  dot.name = "dot";
  w.PlaceObject(2, dot);
  using namespace actions;
  // 0x34 is the getTimer action. The root spans from the box at 0 to the dot's right edge, timer +
  // 4.
  w.Action(Join({{0x34}, SetProperty("dot", 0)}));  // dot._x = getTimer()
  w.ShowFrame();
  w.ShowFrame();
  platform::ManualTicks ticks(30);
  std::string error;
  auto m = SWF::Movie::Load(w.Finish(false), &error, ticks);
  ASSERT_TRUE(m) << error;
  // The clock starts at 30 ticks, so at load the dot is at x 30 and the root is 34 wide.
  EXPECT_DOUBLE_EQ(m->RootWidth(), 34);
  ticks.Advance(70);
  m->Advance(2);  // round to the first frame and its script again
  // After 70 more ticks, getTimer gives 100 and the width is 104.
  EXPECT_DOUBLE_EQ(m->RootWidth(), 104);
}

TEST(Engine, NotANumberAsPropertyIndexOrRandomBoundChangesNothing) {
  Writer w(8, 100, 100, 12);
  Place p{w.Shape({Path::Rect(-5, -5, 10, 10)}, Solid({255, 0, 0, 255}))};
  p.x = p.y = 20;
  p.name = "dot";
  w.PlaceObject(1, p);
  using namespace actions;
  const auto nan = PushNumber(NAN);
  // getProperty(dot, NaN); setProperty(dot, NaN, 50); random(NaN): each value dropped.
  w.Action(
      Join({PushString("dot"), nan, {0x22, 0x17}, PushString("dot"), nan, PushNumber(50), {0x23}, nan, {0x30, 0x17}}));
  w.ShowFrame();
  auto m = Load(w.Finish(false));
  m->Advance();
  const Picture pic = Render(*m, 100, 100);
  // The dot still sits at its placed x of 20, so setProperty with a NaN index left it alone.
  EXPECT_EQ(pic.At(20, 20)[2], 255);
  EXPECT_EQ(pic.At(50, 20)[3], 0);
}

TEST(Engine, EndlessScriptIsBoundedAndHostileInputIsRefused) {
  Writer w(8, 100, 100, 12);
  w.Action({0x99, 2, 0, 0xFB, 0xFF});  // jump to itself forever
  w.ShowFrame();
  auto m = Load(w.Finish(false));
  // Only one frame exists, so the frame stays 0 while each advance runs the looping script to its
  // step limit.
  m->Advance(3);  // returns: each run is bounded in steps
  EXPECT_EQ(m->CurrentFrame(), 0u);

  // A sprite that places itself: nesting stops at the bound, the load fails.
  Writer nest(8, 100, 100, 12);
  nest.BeginSprite();
  nest.PlaceObject(1, {1});
  nest.ShowFrame();
  // The sprite gets id 1, so the PlaceObject of character 1 inside it places the sprite within
  // itself.
  EXPECT_EQ(nest.EndSprite(), 1);
  nest.PlaceObject(1, {1});
  nest.ShowFrame();
  std::string error;
  EXPECT_FALSE(SWF::Movie::Load(nest.Finish(false), &error));
  EXPECT_FALSE(error.empty());

  // Each input is a movie header with too little data after it, a body that cannot be
  // decompressed, or a length its bytes do not back. Each must be refused.
  for (std::vector<uint8_t> junk : {std::vector<uint8_t>{'F', 'W', 'S', 8},
                                    {'C', 'W', 'S', 8, 255, 255, 255, 255, 1, 2, 3},
                                    {'F', 'W', 'S', 8, 255, 255, 255, 127}})
    EXPECT_FALSE(SWF::Movie::Load(junk));
}

}  // namespace
