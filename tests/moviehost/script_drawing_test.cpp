// The drawing methods' value forms and gradient matrices, clip filters set
// from scripts, the focus rectangle, and how edges through pixel corners are
// covered, on fixture movies checked pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;
using namespace swfwriter::actions;

const std::vector<uint8_t> kUndefined = {0x96, 1, 0, 3};
const std::vector<uint8_t> kNull = {0x96, 1, 0, 2};

// Premultiplied B, G, R, A pixels of a 100 x 100 stage over nothing.
struct Picture {
  std::vector<uint8_t> px = std::vector<uint8_t>(100 * 100 * 4, 0);
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * 100 + x) * 4]; }
  int Blue(int x, int y) const { return At(x, y)[0]; }
  int Green(int x, int y) const { return At(x, y)[1]; }
  int Red(int x, int y) const { return At(x, y)[2]; }
  int Alpha(int x, int y) const { return At(x, y)[3]; }
};

Picture Play(const std::vector<uint8_t>& script, int version = 8) {
  Writer w(version, 100, 100, 12);
  w.Action(script);
  w.ShowFrame();
  std::string error;
  auto m = SWF::Movie::Load(w.Finish(false), &error);
  EXPECT_TRUE(m) << error;
  Picture p;
  if (m) {
    EXPECT_TRUE(m->Render(p.px.data(), 100, 100, 100 * 4));
  }
  return p;
}

// clip.beginFill(<colour>, <alpha>) with the values as pushed by the parts.
std::vector<uint8_t> BeginFill(const std::string& clip, const std::vector<uint8_t>& colour,
                               const std::vector<uint8_t>& alpha) {
  return Join({alpha, colour, PushNumber(2), GetVariable(clip), PushString("beginFill"), CallMethod(), Pop()});
}

// A clip "a" made at depth 1 with a blue 40 x 40 square at (0, 0), placed
// at (x, y).
std::vector<uint8_t> BlueClip(double x, double y) {
  return Join({Call("", "createEmptyMovieClip", {"a", 1.0}), Call("a", "beginFill", {double(0x0000FF)}),
               DrawRect("a", 0, 0, 40, 40), SetMember("a", "_x", x), SetMember("a", "_y", y)});
}

TEST(ScriptDrawing, FillColoursTakeEveryValueFormAsThePlayerDoes) {
  // An object's valueOf gives the colour.
  const auto wrapped = Join(
      {PushString("valueOf"), DefineFunction2("", Join({PushNumber(0xFF0000), {0x3E}})), PushNumber(1), InitObject()});
  struct Case {
    const char* what;
    std::vector<uint8_t> colour, alpha;
    int red, green, blue, alpha_;  // at the square's middle
  } cases[] = {
      {"a number", PushNumber(0x00FF00), PushNumber(100), 0, 255, 0, 255},
      {"an object through its valueOf", wrapped, PushNumber(100), 255, 0, 0, 255},
      {"NaN is black", GetVariable("NaN"), PushNumber(100), 0, 0, 0, 255},
      {"Infinity is black", GetVariable("Infinity"), PushNumber(100), 0, 0, 0, 255},
      {"null is black", kNull, PushNumber(100), 0, 0, 0, 255},
      {"-1 is white", PushNumber(-1), PushNumber(100), 255, 255, 255, 255},
      {"undefined begins no fill", kUndefined, PushNumber(100), 0, 0, 0, 0},
      {"an undefined alpha shows nothing", PushNumber(0x0000FF), kUndefined, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const Picture p = Play(Join({Call("", "createEmptyMovieClip", {"a", 1.0}), BeginFill("a", c.colour, c.alpha),
                                 DrawRect("a", 20, 20, 60, 60)}));
    EXPECT_EQ(p.Red(50, 50), c.red) << c.what;
    EXPECT_EQ(p.Green(50, 50), c.green) << c.what;
    EXPECT_EQ(p.Blue(50, 50), c.blue) << c.what;
    EXPECT_EQ(p.Alpha(50, 50), c.alpha_) << c.what;
  }
}

// beginGradientFill(type, [red, blue], [100, 100], [0, 255], <matrix>) over
// the stage.
std::vector<uint8_t> GradientOverTheStage(const std::string& type, const std::vector<uint8_t>& matrix,
                                          double lastRatio = 255) {
  return Join({matrix, PushNumber(lastRatio), PushNumber(0), PushNumber(2), InitArray(), PushNumber(100),
               PushNumber(100), PushNumber(2), InitArray(), PushNumber(0x0000FF), PushNumber(0xFF0000), PushNumber(2),
               InitArray(), PushString(type), PushNumber(5), PushString("beginGradientFill"), CallFunction(), Pop(),
               DrawRect("", 0, 0, 100, 100)});
}

TEST(ScriptDrawing, GradientBoxesFromMatrixObjectsAndWhatSpoilsAGradient) {
  // m = new flash.geom.Matrix(); m.createGradientBox(40, 100, 0, 50, 0):
  // the gradient spans x 50 to 90.
  const auto matrix = Join({PushString("m"), PushNumber(0), GetVariable("flash"), PushString("geom"), GetMember(),
                            PushString("Matrix"), NewMethod(), SetVariable(),
                            Call("m", "createGradientBox", {40.0, 100.0, 0.0, 50.0, 0.0}), GetVariable("m")});
  const Picture box = Play(GradientOverTheStage("linear", matrix));
  EXPECT_EQ(box.Red(20, 50), 255) << "before the box: the first colour";
  EXPECT_EQ(box.Blue(20, 50), 0);
  EXPECT_NEAR(box.Red(70, 50), 128, 6) << "half way across the box";
  EXPECT_NEAR(box.Blue(70, 50), 128, 6);
  EXPECT_EQ(box.Blue(95, 50), 255) << "past the box: the last colour";
  EXPECT_EQ(box.Red(70, 10), box.Red(70, 90)) << "the same down each column";

  // The type is taken as written, and ratios stay within 0 to 255.
  EXPECT_EQ(Play(GradientOverTheStage("Linear", matrix)).Alpha(50, 50), 0);
  EXPECT_EQ(Play(GradientOverTheStage("linear", matrix, 256)).Alpha(50, 50), 0);
  EXPECT_EQ(Play(GradientOverTheStage("linear", matrix, 255.5)).Alpha(50, 50), 255);
}

TEST(ScriptDrawing, FocusRectangleMarksTheFocusedClipWhenItMayHaveOne) {
  // Three yellow pixels inside the bounds of "a" (40 x 40 at (30, 30)).
  auto yellowAt = [](const Picture& p, int x, int y) {
    return p.Red(x, y) == 255 && p.Green(x, y) == 255 && p.Blue(x, y) == 0;
  };
  const auto focusable = Join({BlueClip(30, 30), SetMember("a", "focusEnabled", 1)});
  const auto focus = Call("Selection", "setFocus", {"a"});

  const Picture shown = Play(Join({focusable, focus}));
  for (auto [x, y] : {std::pair{30, 50}, {32, 50}, {69, 50}, {67, 50}, {50, 30}, {50, 32}, {50, 69}})
    EXPECT_TRUE(yellowAt(shown, x, y)) << x << "," << y;
  EXPECT_EQ(shown.Blue(33, 50), 255) << "the clip inside the rectangle";
  EXPECT_EQ(shown.Alpha(50, 29), 0) << "nothing outside the bounds";

  struct Case {
    const char* what;
    std::vector<uint8_t> script;
  } hidden[] = {
      {"a clip that may not have the focus", Join({BlueClip(30, 30), focus})},
      {"_focusrect false on the clip", Join({focusable, focus, SetMember("a", "_focusrect", 0)})},
      {"_focusrect false on the movie", Join({focusable, focus, SetMember("_root", "_focusrect", 0)})},
      {"the focus taken away", Join({focusable, focus, kNull, PushNumber(1), GetVariable("Selection"),
                                     PushString("setFocus"), CallMethod(), Pop()})},
  };
  for (const auto& c : hidden) EXPECT_FALSE(yellowAt(Play(c.script), 30, 50)) << c.what;

  // Turned by 45 degrees at (50, 10), the bounds end at y 66.55 (in whole
  // twips); the rectangle's bottom edge lies on the nearest fifteenth, 66.53.
  const Picture turned =
      Play(Join({BlueClip(50, 10), SetMember("a", "focusEnabled", 1), focus, SetMember("a", "_rotation", 45)}));
  EXPECT_EQ(turned.Alpha(30, 10), 255);
  EXPECT_NEAR(turned.Alpha(30, 66), 136, 1);

  // getFocus names the clip by its path: a._x = (getFocus() == "_level0.a") * 50.
  const Picture named = Play(Join({focusable,
                                   focus,
                                   PushNumber(0),
                                   GetVariable("Selection"),
                                   PushString("getFocus"),
                                   CallMethod(),
                                   PushString("_level0.a"),
                                   {0x49},
                                   PushNumber(50),
                                   Multiply(),
                                   SetProperty("a", 0)}));
  EXPECT_EQ(named.Blue(60, 50), 255) << "the clip moved by the comparison";
  EXPECT_EQ(named.Alpha(10, 50), 0);
}

// a.filters = [new flash.filters.<kind>(args)], args pushed last first.
std::vector<uint8_t> SetFilter(const char* kind, const std::vector<uint8_t>& args, int count) {
  return Join({GetVariable("a"), PushString("filters"), args, PushNumber(count), GetVariable("flash"),
               PushString("filters"), GetMember(), PushString(kind), NewMethod(), PushNumber(1), InitArray(),
               SetMember()});
}

TEST(ScriptDrawing, FiltersSetFromScriptsWorkOnTheClipsPixels) {
  // A blur two pixels wide weighs the pixels on either side of each by a
  // half: a quarter of the square's edge spills out, three quarters stay.
  const auto blur = Join({PushNumber(1), PushNumber(2), PushNumber(2)});
  const Picture blurred = Play(Join({BlueClip(30, 30), SetFilter("BlurFilter", blur, 3)}));
  EXPECT_NEAR(blurred.Alpha(29, 50), 64, 2);
  EXPECT_NEAR(blurred.Alpha(30, 50), 191, 2);
  EXPECT_EQ(blurred.Alpha(50, 50), 255);
  EXPECT_EQ(blurred.Alpha(27, 50), 0);
  EXPECT_EQ(Play(Join({BlueClip(30, 30), SetFilter("BlurFilter", blur, 3)}), 7).Alpha(50, 29), 0)
      << "no filters before version 8";

  // A colour matrix that makes everything opaque red fills the clip's
  // bounds on the stage; turned by 45 degrees, the box around the turned
  // square, a pixel past its right and bottom edges too.
  std::vector<uint8_t> red;
  for (int i = 19; i >= 0; --i) {
    const auto v = PushNumber(i == 4 || i == 19 ? 255 : 0);
    red.insert(red.end(), v.begin(), v.end());
  }
  const auto matrix = Join({red, PushNumber(20), InitArray()});
  const Picture box =
      Play(Join({BlueClip(50, 20), SetFilter("ColorMatrixFilter", matrix, 1), SetMember("a", "_rotation", 45)}));
  // The square's corners: (50, 20), (21.7, 48.3), (50, 76.6), (78.3, 48.3).
  for (auto [x, y] : {std::pair{22, 21}, {78, 21}, {22, 76}, {78, 77}, {21, 50}})
    EXPECT_EQ(box.Red(x, y), 255) << x << "," << y;
  EXPECT_EQ(box.Blue(50, 50), 0);
  EXPECT_EQ(box.Alpha(20, 50), 0);
  EXPECT_EQ(box.Alpha(80, 50), 0);
  EXPECT_EQ(box.Alpha(50, 19), 0);
  EXPECT_EQ(box.Alpha(50, 78), 0);

  // The filters read back as new objects: a.filters[0].blurX moves the clip.
  const Picture read =
      Play(Join({BlueClip(30, 30), SetFilter("BlurFilter", Join({PushNumber(1), PushNumber(0), PushNumber(5)}), 3),
                 GetVariable("a"), PushString("filters"), GetMember(), PushNumber(0), GetMember(), PushString("blurX"),
                 GetMember(), SetProperty("a", 0)}));
  EXPECT_EQ(read.Blue(10, 50), 255) << "a.filters[0].blurX read back as 5";
}

TEST(ScriptDrawing, FillsCoverPixelsAsThePlayersSampleLinesDo) {
  // Four right triangles whose long sides run at 45 degrees through pixel
  // corners, one for each side of each diagonal; the last is left open, so
  // the renderer closes it.
  auto triangle = [](double x0, double y0, double x1, double y1, double x2, double y2) {
    return Join({Call("", "beginFill", {double(0x000000)}), Call("", "moveTo", {x0, y0}), Call("", "lineTo", {x1, y1}),
                 Call("", "lineTo", {x2, y2})});
  };
  const Picture p = Play(Join({triangle(50, 0, 90, 0, 90, 40), triangle(0, 90, 40, 50, 40, 90),
                               triangle(50, 50, 90, 50, 50, 90), triangle(0, 0, 0, 40, 40, 40)}));
  for (auto [x, y] : {std::pair{10, 10}, {60, 10}, {29, 60}, {79, 60}})
    EXPECT_NEAR(p.Alpha(x, y), 127.5, 1.5) << x << "," << y;

  // A level edge 0.3 pixels into a row is passed by 11 of its 15 sample
  // lines; an upright one 0.3 pixels into a column covers exactly 0.7.
  // An inner contour of the same fill is a hole.
  const Picture q =
      Play(Join({Call("", "beginFill", {double(0x000000)}), DrawRect("", 10.3, 10.3, 60, 60),
                 Call("", "beginFill", {double(0x000000)}), DrawRect("", 80, 10, 10, 10),
                 Call("", "beginFill", {double(0x000000)}), Call("", "moveTo", {80.0, 30.0}),
                 Call("", "lineTo", {95.0, 30.0}), Call("", "lineTo", {95.0, 45.0}), Call("", "lineTo", {80.0, 45.0}),
                 Call("", "moveTo", {84.0, 34.0}), Call("", "lineTo", {91.0, 34.0}), Call("", "lineTo", {91.0, 41.0}),
                 Call("", "lineTo", {84.0, 41.0}), Call("", "endFill", {})}));
  EXPECT_EQ(q.Alpha(40, 10), 187) << "11/15 of the row";
  EXPECT_NEAR(q.Alpha(10, 40), 178.5, 1) << "0.7 of the column";
  EXPECT_EQ(q.Alpha(40, 40), 255);
  EXPECT_EQ(q.Alpha(81, 31), 255);
  EXPECT_EQ(q.Alpha(87, 37), 0) << "the hole";
}

}  // namespace

namespace {

TEST(ScriptDrawing, LinesSitOnWholePixelsAndAddUpWhereTheyMeetThemselves) {
  // A one-pixel line along y 20 fills the row below it and nothing else.
  const Picture thin = Play(Join({Call("", "lineStyle", {1.0, double(0x000000)}), Call("", "moveTo", {10.0, 20.0}),
                                  Call("", "lineTo", {90.0, 20.0})}));
  EXPECT_EQ(thin.Alpha(50, 20), 255);
  EXPECT_EQ(thin.Alpha(50, 19), 0);
  EXPECT_EQ(thin.Alpha(50, 21), 0);

  // A ten-pixel square outline from (20, 20) round and back. The pixels at
  // its inner corners, where it ends on its start as where it turns, lie
  // half inside each of two edges: the parts add up to full cover (their
  // union would leave a quarter open, 192).
  const Picture square = Play(Join({Call("", "lineStyle", {10.0, double(0x000000)}), Call("", "moveTo", {20.0, 20.0}),
                                    Call("", "lineTo", {80.0, 20.0}), Call("", "lineTo", {80.0, 80.0}),
                                    Call("", "lineTo", {20.0, 80.0}), Call("", "lineTo", {20.0, 20.0})}));
  EXPECT_EQ(square.Alpha(50, 24), 255);
  EXPECT_NEAR(square.Alpha(50, 25), 136, 1) << "the edge half a pixel and half a sample line down";
  EXPECT_EQ(square.Alpha(25, 25), 255) << "the ends over each other";
  EXPECT_EQ(square.Alpha(75, 25), 255) << "a turn";
  EXPECT_NEAR(square.Alpha(75, 30), 120, 1) << "past the corner, the upright edge alone";
  EXPECT_EQ(square.Alpha(50, 50), 0);
}

}  // namespace
