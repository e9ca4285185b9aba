// Scripts that make clips, draw on them and mask them, on fixture movies
// checked pixel by pixel where it matters.
#include <gtest/gtest.h>

#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;
using namespace swfwriter::actions;

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  // B, G, R, A at (x, y).
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

Picture Play(const std::vector<uint8_t>& movie) {
  std::string error;
  auto m = SWF::Movie::Load(movie, &error);
  EXPECT_TRUE(m) << error;
  Picture p{100, 100, std::vector<uint8_t>(100 * 100 * 4, 0)};
  if (m) {
    EXPECT_TRUE(m->Render(p.px.data(), p.w, p.h, size_t(p.w) * 4));
  }
  return p;
}

// A blue 20 x 20 square from the timeline at (40, 40), and `script` on the
// first frame.
std::vector<uint8_t> OverATimelineSquare(int version, const std::vector<uint8_t>& script) {
  Writer w(version, 100, 100, 12);
  Fill blue;
  blue.color = {0, 0, 255, 255};
  Place square{w.Shape({Path::Rect(0, 0, 20, 20)}, blue)};
  square.x = square.y = 40;
  w.PlaceObject(1, square);
  w.Action(script);
  w.ShowFrame();
  return w.Finish(false);
}

enum Colour { kNone, kRed, kGreen, kBlue };

Colour At(const Picture& p, int x, int y) {
  const uint8_t* c = p.At(x, y);
  if (c[3] < 250) return kNone;
  if (c[2] > 250 && c[1] < 5 && c[0] < 5) return kRed;
  if (c[1] > 250 && c[2] < 5 && c[0] < 5) return kGreen;
  if (c[0] > 250 && c[2] < 5 && c[1] < 5) return kBlue;
  return kNone;
}

TEST(ScriptClips, TimelineDrawingLiesBelowTheTimelinesObjectsAndClosesItsFills) {
  // A red fill left open (endFill closes it), then a green line.
  const auto script =
      Join({Call("", "beginFill", {double(0xFF0000)}), Call("", "moveTo", {10.0, 10.0}),
            Call("", "lineTo", {70.0, 10.0}), Call("", "lineTo", {70.0, 70.0}), Call("", "lineTo", {10.0, 70.0}),
            Call("", "endFill", {}), Call("", "lineStyle", {4.0, double(0x00FF00)}), Call("", "moveTo", {85.0, 10.0}),
            Call("", "lineTo", {85.0, 90.0})});
  const Picture p = Play(OverATimelineSquare(8, script));
  EXPECT_EQ(At(p, 20, 20), kRed);
  EXPECT_EQ(At(p, 50, 50), kBlue) << "the timeline's square over the drawing";
  EXPECT_EQ(At(p, 85, 50), kGreen);
  EXPECT_EQ(At(p, 5, 5), kNone);
  EXPECT_EQ(At(p, 78, 50), kNone) << "the fill ends where it was closed";

  // Version 5 movies had no drawing methods.
  const Picture old = Play(OverATimelineSquare(5, script));
  EXPECT_EQ(At(old, 20, 20), kNone);
  EXPECT_EQ(At(old, 50, 50), kBlue);
}

TEST(ScriptClips, ClearTakesTheDrawingAndTheLineStyle) {
  const Picture p =
      Play(OverATimelineSquare(8, Join({Call("", "lineStyle", {4.0, double(0x00FF00)}), Call("", "moveTo", {5.0, 5.0}),
                                        Call("", "lineTo", {95.0, 5.0}), Call("", "clear", {}),
                                        Call("", "moveTo", {5.0, 90.0}), Call("", "lineTo", {95.0, 90.0})})));
  EXPECT_EQ(At(p, 50, 5), kNone);
  EXPECT_EQ(At(p, 50, 90), kNone) << "no line style after clear";
}

TEST(ScriptClips, FunctionsDrawOnEmptyClipsAndMasksShowOnlyWhereTheyCover) {
  // With one constant pool: a function stored under "paint" draws a red
  // 60 x 60 square on clip "a" at (10, 10); clip "m" draws a 30-wide band as
  // a's mask. The function body names everything through the pool it was
  // defined under.
  const std::vector<std::string> pool = {"a", "beginFill", "moveTo", "lineTo", "endFill"};
  auto pooledCall = [](uint8_t method, const std::vector<double>& args) {
    std::vector<uint8_t> out;
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
      const auto n = PushNumber(*it);
      out.insert(out.end(), n.begin(), n.end());
    }
    return Join({out, PushNumber(double(args.size())), PushPooled(0), {0x1C}, PushPooled(method), {0x52, 0x17}});
  };
  const auto paint = Join({pooledCall(1, {double(0xFF0000)}), pooledCall(2, {0, 0}), pooledCall(3, {60, 0}),
                           pooledCall(3, {60, 60}), pooledCall(3, {0, 60}), pooledCall(4, {})});
  const auto script = Join({ConstantPool(pool),
                            DefineFunction2("paint", paint),
                            Call("", "createEmptyMovieClip", {"a", 10.0}),
                            SetMember("a", "_x", 10),
                            SetMember("a", "_y", 10),
                            Call("", "paint", {}),
                            Call("", "createEmptyMovieClip", {"m", 11.0}),
                            Call("m", "beginFill", {double(0x00FF00)}),
                            DrawRect("m", 0, 0, 30, 100),
                            GetVariable("m"),
                            PushNumber(1),
                            GetVariable("a"),
                            PushString("setMask"),
                            {0x52, 0x17}});
  const Picture p = Play(OverATimelineSquare(8, script));
  EXPECT_EQ(At(p, 20, 20), kRed) << "inside the clip and its mask";
  EXPECT_EQ(At(p, 50, 20), kNone) << "inside the clip, outside its mask";
  EXPECT_EQ(At(p, 5, 50), kNone) << "the mask itself is not drawn";
  EXPECT_EQ(At(p, 50, 50), kBlue) << "the timeline's square below is untouched";
}

TEST(ScriptClips, DuplicatesCarryTheDrawingAndScriptDepthsLieAboveTheTimeline) {
  // A clip at script depth 1 (the timeline's square sits at its depth 1)
  // draws a red square that is still open; its duplicate moves right and
  // carries the drawing with it.
  const auto script =
      Join({Call("", "createEmptyMovieClip", {"a", 1.0}), Call("a", "beginFill", {double(0xFF0000)}),
            Call("a", "moveTo", {0.0, 0.0}), Call("a", "lineTo", {30.0, 0.0}), Call("a", "lineTo", {30.0, 30.0}),
            Call("a", "lineTo", {0.0, 30.0}), Call("a", "duplicateMovieClip", {"b", 2.0}), SetMember("b", "_x", 60)});
  const Picture p = Play(OverATimelineSquare(8, script));
  EXPECT_EQ(At(p, 50, 50), kBlue) << "the timeline's square is not replaced";
  EXPECT_EQ(At(p, 15, 15), kRed);
  EXPECT_EQ(At(p, 75, 15), kRed) << "the duplicate's drawing";
  EXPECT_EQ(At(p, 45, 15), kNone);
}

TEST(ScriptClips, TextFieldsMadeByScriptShowTheirBoxAsSet) {
  // A 50 x 20 field at (10, 10) with a red background and a green border.
  const auto script = Join({Call("", "createTextField", {"t", 3.0, 10.0, 10.0, 50.0, 20.0}),
                            SetMember("t", "background", 1), SetMember("t", "backgroundColor", double(0xFF0000)),
                            SetMember("t", "border", 1), SetMember("t", "borderColor", double(0x00FF00))});
  const Picture p = Play(OverATimelineSquare(8, script));
  EXPECT_EQ(At(p, 50, 25), kRed);
  EXPECT_EQ(At(p, 35, 10), kGreen) << "the top border";
  EXPECT_EQ(At(p, 5, 5), kNone);
  EXPECT_EQ(At(p, 50, 50), kBlue) << "the timeline's square is not replaced";
  // Not before version 6.
  EXPECT_EQ(At(Play(OverATimelineSquare(5, script)), 50, 25), kNone);
}

TEST(ScriptClips, TextFieldScriptsTakeWholePixelsFormatsAndColours) {
  // r = createTextField("t", 3, 10.5, 10, 50, 20): the box starts at pixel
  // 10, and r is the field from version 8 on.
  const auto made =
      Join({PushString("r"), PushNumber(20), PushNumber(50), PushNumber(10), PushNumber(10.5), PushNumber(3),
            PushString("t"), PushNumber(6), PushString("createTextField"), CallFunction(), SetVariable()});
  const auto redThroughR = Join({SetMember("r", "background", 1), SetMember("r", "backgroundColor", double(0xFF0000))});
  Picture p = Play(OverATimelineSquare(8, Join({made, redThroughR})));
  EXPECT_EQ(At(p, 10, 15), kRed);
  EXPECT_EQ(At(p, 59, 15), kRed);
  EXPECT_EQ(At(p, 60, 15), kNone);
  EXPECT_EQ(At(Play(OverATimelineSquare(7, Join({made, redThroughR}))), 30, 15), kNone);

  // tf = new TextFormat("_sans", 30); t.setNewTextFormat(tf);
  // t.background = true; new Color(t).setRGB(0x00FF00);
  // t._x = t.getTextFormat().size: a green box moved to x = 30.
  const auto format =
      Join({PushString("tf"), PushNumber(30), PushString("_sans"), PushNumber(2), PushString("TextFormat"), NewObject(),
            SetVariable(), GetVariable("tf"), PushNumber(1), GetVariable("t"), PushString("setNewTextFormat"),
            CallMethod(), Pop(), SetMember("t", "background", 1)});
  const auto colour = Join({PushNumber(double(0x00FF00)), PushNumber(1), GetVariable("t"), PushNumber(1),
                            PushString("Color"), NewObject(), PushString("setRGB"), CallMethod(), Pop()});
  const auto moved = Join({GetVariable("t"), PushString("_x"), PushNumber(0), GetVariable("t"),
                           PushString("getTextFormat"), CallMethod(), PushString("size"), GetMember(), SetMember()});
  p = Play(OverATimelineSquare(
      6, Join({Call("", "createTextField", {"t", 3.0, 0.0, 10.0, 20.0, 20.0}), format, colour, moved})));
  EXPECT_EQ(At(p, 30, 15), kGreen);
  EXPECT_EQ(At(p, 49, 15), kGreen);
  EXPECT_EQ(At(p, 25, 15), kNone);

  // new Color(u).setTransform({ga: 40, gb: 112}) on a 0x00AA00 background:
  // 40 % is 102/256, so green is 170 * 102 / 256 + 112, cut to 179.
  const auto transformed =
      Join({Call("", "createTextField", {"u", 4.0, 60.0, 60.0, 20.0, 20.0}), SetMember("u", "background", 1),
            SetMember("u", "backgroundColor", double(0x00AA00)), PushString("ga"), PushNumber(40), PushString("gb"),
            PushNumber(112), PushNumber(2), InitObject(), PushNumber(1), GetVariable("u"), PushNumber(1),
            PushString("Color"), NewObject(), PushString("setTransform"), CallMethod(), Pop()});
  p = Play(OverATimelineSquare(6, transformed));
  EXPECT_EQ(p.At(70, 70)[1], 179);
  EXPECT_EQ(p.At(70, 70)[2], 0);
}

TEST(ScriptClips, SwapDepthsReordersSiblings) {
  // Two overlapping clips; the lower one swaps above the other.
  auto square = [](const std::string& clip, double colour, double x) {
    return Join({Call(clip, "beginFill", {colour}), DrawRect(clip, x, 20, 40, 40)});
  };
  const auto make =
      Join({Call("", "createEmptyMovieClip", {"low", 5.0}), Call("", "createEmptyMovieClip", {"high", 6.0}),
            square("low", double(0xFF0000), 10), square("high", double(0x00FF00), 30)});
  EXPECT_EQ(At(Play(OverATimelineSquare(8, make)), 40, 30), kGreen);
  const auto swapped = Join({make, Call("low", "swapDepths", {"high"})});
  EXPECT_EQ(At(Play(OverATimelineSquare(8, swapped)), 40, 30), kRed);
  const auto toDepth = Join({make, Call("low", "swapDepths", {7.0})});
  EXPECT_EQ(At(Play(OverATimelineSquare(8, toDepth)), 40, 30), kRed);
}

}  // namespace
