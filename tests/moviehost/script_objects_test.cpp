// Objects, arrays, `new` and prototypes, and the gradient fills that take
// them as arguments, on fixture movies: each script's result moves a square
// or fills the stage, and the picture shows it.
#include <gtest/gtest.h>

#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;
using namespace swfwriter::actions;

// Loads the movie bytes and renders one 100 x 100 picture with a row stride of 400 bytes. If the
// load fails, the failure is recorded and the zeroed buffer is still returned, so the caller's
// pixel checks fail without a crash.
std::vector<uint8_t> Render(const std::vector<uint8_t>& movie) {
  std::string error;
  auto m = SWF::Movie::Load(movie, &error);
  EXPECT_TRUE(m) << error;
  // The buffer starts at zero, so any pixel the movie leaves unpainted reads as alpha 0. The
  // "nothing here" checks rely on that.
  std::vector<uint8_t> px(100 * 100 * 4, 0);
  if (m) {
    EXPECT_TRUE(m->Render(px.data(), 100, 100, 100 * 4));
  }
  return px;
}

// B, G, R, A at (x, y).
const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) { return &px[(size_t(y) * 100 + x) * 4]; }

// A blue 20 x 20 square named "sq" at (75, 40); the script's value moves it
// to that x.
std::vector<uint8_t> SquareMovedBy(const std::vector<uint8_t>& setup, const std::vector<uint8_t>& value) {
  Writer w(8, 100, 100, 12);
  Fill blue;
  blue.color = {0, 0, 255, 255};
  Place square{w.Shape({Path::Rect(0, 0, 20, 20)}, blue)};
  // The square covers x 75 to 95 before the script runs, so column 90 lies inside its starting
  // place.
  square.x = 75, square.y = 40, square.name = "sq";
  w.PlaceObject(1, square);
  // The setup runs first. The value then leaves a number on the stack, and SetProperty("sq", 0)
  // takes it as the square's new x.
  w.Action(Join({setup, value, SetProperty("sq", 0)}));
  w.ShowFrame();
  return w.Finish(false);
}

TEST(ScriptObjects, ArraysObjectsConstructorsAndPrototypes) {
  // Reads "length" from whatever object is on top of the stack. Three of the cases below reuse it.
  const auto length = Join({PushString("length"), GetMember()});
  // function F() { this.v = 20 }; F.prototype.k = 30; f = new F()
  const auto constructor =
      Join({DefineFunction2("F", Join({GetVariable("this"), PushString("v"), PushNumber(20), SetMember()})),
            GetVariable("F"), PushString("prototype"), GetMember(), PushString("k"), PushNumber(30), SetMember(),
            PushString("f"), PushNumber(0), PushString("F"), NewObject(), SetVariable()});
  // `script` only labels the case in failure output. `setup` runs before `value`, and `x` is the
  // left edge the value must produce.
  struct Case {
    const char* script;
    std::vector<uint8_t> setup, value;
    int x;
  };
  // Worked values for the cases. [10, 20] plus a pushed 40 has length 3, so 3 * 10 = 30. f.v 20
  // plus f.k 30 gives 50. Point(12, 3).x 12 plus w 40 gives 52. "ab-c" has length 4, so 4 * 15 =
  // 60. new Array(3) has length 3, so 3 * 10 = 30. InitArray makes the value pushed last the first
  // element, which is why 20 is pushed before 10.
  const Case cases[] = {
      {"a = [10, 20]; a.push(40); a.length * 10",
       Join({PushString("a"), PushNumber(20), PushNumber(10), PushNumber(2), InitArray(), SetVariable(),
             Call("a", "push", {40.0})}),
       Join({GetVariable("a"), length, PushNumber(10), Multiply()}), 30},
      {"f.v + f.k, from the object and its prototype", constructor,
       Join({GetVariable("f"), PushString("v"), GetMember(), GetVariable("f"), PushString("k"), GetMember(), Add()}),
       50},
      {"new flash.geom.Point(12, 3).x + {w: 40}.w",
       {},
       Join({PushNumber(3), PushNumber(12), PushNumber(2), GetVariable("flash"), PushString("geom"), GetMember(),
             PushString("Point"), NewMethod(), PushString("x"), GetMember(), PushString("w"), PushNumber(40),
             PushNumber(1), InitObject(), PushString("w"), GetMember(), Add()}),
       52},
      {"['ab', 'c'].join('-').length * 15",
       {},
       Join({PushString("-"), PushNumber(1), PushString("c"), PushString("ab"), PushNumber(2), InitArray(),
             PushString("join"), CallMethod(), length, PushNumber(15), Multiply()}),
       60},
      {"new Array(3).length * 10",
       {},
       Join({PushNumber(3), PushNumber(1), PushString("Array"), NewObject(), length, PushNumber(10), Multiply()}),
       30},
  };
  // The square is 20 wide, so c.x + 10 is its middle column, and byte 0 (blue) must be 255 there.
  // One column left of the edge must be transparent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto px = Render(SquareMovedBy(c.setup, c.value));
    EXPECT_EQ(At(px, c.x + 10, 50)[0], 255) << "the square is where the value puts it";
    EXPECT_EQ(At(px, c.x - 2, 50)[3], 0);
    // Every expected x is at most 60, so the moved square ends by column 80, and column 90 must
    // now be empty.
    EXPECT_EQ(At(px, 90, 50)[3], 0) << "and no longer where it was";
  }
}

// beginGradientFill(type, [red, blue], alphas, ratios, matrix) over the whole
// stage.
std::vector<uint8_t> GradientOverTheStage(const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& matrix) {
  Writer w(8, 100, 100, 12);
  // Arguments are pushed last first. The matrix goes deepest, then ratios [0, 255], then the
  // alphas, then colours red then blue (0xFF0000 pushed last), then the type "linear" and the
  // count 5. Pop drops the call's result before the rectangle fills the whole stage.
  w.Action(Join({matrix, PushNumber(255), PushNumber(0), PushNumber(2), InitArray(), alphas, PushNumber(0x0000FF),
                 PushNumber(0xFF0000), PushNumber(2), InitArray(), PushString("linear"), PushNumber(5),
                 PushString("beginGradientFill"), CallFunction(), Pop(), DrawRect("", 0, 0, 100, 100)}));
  w.ShowFrame();
  return w.Finish(false);
}

TEST(ScriptObjects, AHandlerThatDeletesItselfRunsOnce) {
  // onEnterFrame = function() { sq._x += 20; delete onEnterFrame }
  const auto handler =
      Join({PushString("onEnterFrame"),
            DefineFunction2("", Join({GetProperty("sq", 0), PushNumber(20), Add(), SetProperty("sq", 0),
                                      PushString("onEnterFrame"), Delete2(), Pop()})),
            SetVariable()});
  std::string error;
  // The value 10 puts the square at x 10 on the first frame, while the setup stores the handler.
  auto movie = SWF::Movie::Load(SquareMovedBy(handler, PushNumber(10)), &error);
  ASSERT_TRUE(movie) << error;
  // Over three frames the handler adds 20 once and then deletes itself, so the square sits at 30
  // and covers 30 to 50. A second run would move it to 50, covering column 55.
  movie->Advance(3);
  std::vector<uint8_t> px(100 * 100 * 4, 0);
  ASSERT_TRUE(movie->Render(px.data(), 100, 100, 400));
  EXPECT_EQ(At(px, 35, 50)[0], 255) << "moved once, to 30";
  EXPECT_EQ(At(px, 55, 50)[3], 0) << "and no further";
}

TEST(ScriptObjects, GradientFillsTakeABoxOrNineNumbersAndRefuseMismatchedArrays) {
  // Builds an InitObject from name and value pairs. Each name is pushed before its value, then the
  // pair count goes on top. Strings and numbers are told apart through the variant.
  auto object = [](std::initializer_list<std::pair<const char*, std::variant<double, std::string>>> fields) {
    std::vector<uint8_t> out;
    for (const auto& [name, v] : fields) {
      const auto part =
          Join({PushString(name), std::holds_alternative<double>(v) ? PushNumber(std::get<double>(v))
                                                                    : PushString(std::get<std::string>(v))});
      out.insert(out.end(), part.begin(), part.end());
    }
    // `fields.size()` counts pairs, which is the property count InitObject expects, not the number
    // of values pushed.
    return Join({out, PushNumber(double(fields.size())), InitObject()});
  };
  // Both colour stops are given the same alpha of 100.
  const auto alphas = Join({PushNumber(100), PushNumber(100), PushNumber(2), InitArray()});
  // A box covering the whole 100 x 100 stage with no turn, so the gradient runs from red at x 0 to
  // blue at x 100.
  const auto box = object({{"matrixType", "box"}, {"x", 0.0}, {"y", 0.0}, {"w", 100.0}, {"h", 100.0}, {"r", 0.0}});
  // The nine numbers' unit square, turned a quarter: the gradient runs down.
  const auto nine = object({{"a", 0.0}, {"b", 100.0}, {"d", -100.0}, {"e", 0.0}, {"g", 50.0}, {"h", 50.0}});

  // Bytes are B, G, R, A, so index 2 is red and index 0 is blue.
  const auto across = Render(GradientOverTheStage(alphas, box));
  EXPECT_GT(At(across, 2, 50)[2], 240);  // red on the left
  EXPECT_LT(At(across, 2, 50)[0], 20);
  EXPECT_GT(At(across, 97, 50)[0], 240);  // blue on the right
  // Halfway across, red and blue should each be near half strength, within 12 of 128.
  EXPECT_NEAR(At(across, 50, 50)[2], 128, 12);
  EXPECT_NEAR(At(across, 50, 50)[0], 128, 12);
  EXPECT_EQ(At(across, 2, 10)[2], At(across, 2, 90)[2]) << "the same down each column";

  // With the turned matrix, red should lie at the top row and blue at the bottom.
  const auto down = Render(GradientOverTheStage(alphas, nine));
  EXPECT_GT(At(down, 50, 2)[2], 240);
  EXPECT_GT(At(down, 50, 97)[0], 240);
  EXPECT_EQ(At(down, 10, 2)[2], At(down, 90, 2)[2]) << "the same along each row";

  // One alpha for two colours: the call must begin no fill, so the rectangle paints nothing.
  const auto one = Join({PushNumber(100), PushNumber(1), InitArray()});
  const auto refused = Render(GradientOverTheStage(one, box));
  EXPECT_EQ(At(refused, 50, 50)[3], 0) << "two colours and one alpha begin no fill";
}

}  // namespace

namespace {

// A version 8 movie of 100 x 100 whose first frame runs `script`.
std::vector<uint8_t> Scripted(const std::vector<uint8_t>& script, int version = 8) {
  // One frame only. Passing a version below 8 builds the same script into an older movie.
  Writer w(version, 100, 100, 12);
  w.Action(script);
  w.ShowFrame();
  return w.Finish(false);
}

// name = new flash.display.BitmapData(w, h, transparent, fill), the fill
// pushed by `fill`.
std::vector<uint8_t> NewBitmap(double w, double h, bool transparent, const std::vector<uint8_t>& fill,
                               const char* name = "bd") {
  // Constructor arguments are pushed last first: fill, transparent as 1 or 0, h, w, then the count
  // 4. The target name is pushed first so it sits under the new object when SetVariable runs.
  return Join({PushString(name), fill, PushNumber(transparent ? 1 : 0), PushNumber(h), PushNumber(w), PushNumber(4),
               GetVariable("flash"), PushString("display"), GetMember(), PushString("BitmapData"), NewMethod(),
               SetVariable()});
}
std::vector<uint8_t> NewBitmap(double w, double h, bool transparent, double fill) {
  // Numeric fills are pushed as plain numbers. Callers that need an exact alpha use Argb instead.
  return NewBitmap(w, h, transparent, PushNumber(fill));
}

// 0xAARRGGBB pushed exactly: a single-precision number holds no alpha but 0
// and 255 with every colour.
std::vector<uint8_t> Argb(uint32_t alpha, uint32_t rgb) {
  // Computes alpha * 16777216 + rgb when the script runs. For example, Argb(255, 0xFF0000) gives
  // 4278190080 + 16711680 = 0xFFFF0000.
  return Join({PushNumber(alpha), PushNumber(16777216), Multiply(), PushNumber(rgb), Add()});
}

// new flash.geom.Rectangle(x, y, w, h) or Point(x, y), left on the stack.
std::vector<uint8_t> Geom(const char* kind, std::vector<double> parts) {
  // Parts are pushed in reverse so the first part ends on top as the first argument. For example,
  // Point {20, 0} pushes 0, then 20, then the count 2.
  std::vector<uint8_t> out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    const auto p = PushNumber(*it);
    out.insert(out.end(), p.begin(), p.end());
  }
  return Join({out, PushNumber(double(parts.size())), GetVariable("flash"), PushString("geom"), GetMember(),
               PushString(kind), NewMethod()});
}

// bd.method(args on the stack, last first, then their count)
// Shows a bitmap in a clip: clip.attachBitmap(bitmap, depth).
std::vector<uint8_t> AttachBitmap(const char* bitmap, int depth, const char* clip = "_root") {
  // Pushes depth, then bitmap, then the count 2, so the call receives (bitmap, depth). Its result
  // is popped.
  return Join({PushNumber(depth), GetVariable(bitmap), PushNumber(2), GetVariable(clip), PushString("attachBitmap"),
               CallMethod(), Pop()});
}

// `args` must already be pushed last first, and `count` must equal the number of values it pushes.
// The method's result is popped.
std::vector<uint8_t> OnBitmap(const char* method, const std::vector<uint8_t>& args, int count) {
  return Join({args, PushNumber(count), GetVariable("bd"), PushString(method), CallMethod(), Pop()});
}

TEST(ScriptBitmaps, DrawnPixelsShowThroughAttachedClipsAndLaterChangesFollow) {
  // A 40 x 40 opaque green bitmap with a red 10 x 10 square filled at
  // (10, 10), one blue pixel at (30, 30), and the red square copied to (20, 0);
  // shown at depth 1 of the root.
  const auto draw =
      Join({NewBitmap(40, 40, false, 0xFF00FF00),
            OnBitmap("fillRect", Join({PushNumber(0xFFFF0000), Geom("Rectangle", {10, 10, 10, 10})}), 2),
            OnBitmap("setPixel", Join({PushNumber(0x0000FF), PushNumber(30), PushNumber(30)}), 3),
            OnBitmap("copyPixels",
                     Join({Geom("Point", {20, 0}), Geom("Rectangle", {10, 10, 10, 10}), GetVariable("bd")}), 3),
            AttachBitmap("bd", 1)});
  struct Case {
    int x, y;
    uint8_t b, g, r;
  };
  // Every checked pixel lies inside the 40 x 40 bitmap, which is attached at the root's origin.
  const auto px = Render(Scripted(draw));
  // Background green at (5, 5). The red fill covers 10 to 20, so (15, 15) is red. The set pixel is
  // at (30, 30). The copy to (20, 0) covers x 20 to 30 and y 0 to 10, so (25, 5) is red. (35, 15)
  // stays green.
  for (const Case c : {Case{5, 5, 0, 255, 0}, Case{15, 15, 0, 0, 255}, Case{30, 30, 255, 0, 0}, Case{25, 5, 0, 0, 255},
                       Case{35, 15, 0, 255, 0}}) {
    const uint8_t* p = At(px, c.x, c.y);
    EXPECT_EQ(p[0], c.b) << c.x << "," << c.y;
    EXPECT_EQ(p[1], c.g) << c.x << "," << c.y;
    EXPECT_EQ(p[2], c.r) << c.x << "," << c.y;
    EXPECT_EQ(p[3], 255) << c.x << "," << c.y;
  }
  // The bitmap ends at 40 on both axes.
  EXPECT_EQ(At(px, 45, 45)[3], 0) << "nothing past the bitmap";

  // A fill drawn from a blue bitmap (0xFF0000FF, as a single-precision
  // number holds it), then the bitmap changed by an onEnterFrame handler:
  // the next picture shows the change.
  const auto fillThenChange = Join(
      {NewBitmap(10, 10, true, -16776961), GetVariable("bd"), PushNumber(1), PushString("beginBitmapFill"),
       CallFunction(), Pop(), DrawRect("", 0, 0, 100, 100), PushString("onEnterFrame"),
       DefineFunction2(
           "", OnBitmap("fillRect",
                        Join({PushNumber(0x80FF0000), GetVariable("bd"), PushString("rectangle"), GetMember()}), 2)),
       SetVariable()});
  std::string error;
  auto movie = SWF::Movie::Load(Scripted(fillThenChange), &error);
  ASSERT_TRUE(movie) << error;
  std::vector<uint8_t> before(100 * 100 * 4, 0), after(before.size(), 0);
  // This picture is taken before any frame advance, so only the first frame's script has run.
  ASSERT_TRUE(movie->Render(before.data(), 100, 100, 400));
  // Advancing runs onEnterFrame, which refills the whole bitmap through its own rectangle. The
  // fill drawn earlier must show the new pixels, not a copy taken when it was made.
  movie->Advance();
  ASSERT_TRUE(movie->Render(after.data(), 100, 100, 400));
  EXPECT_EQ(At(before, 55, 55)[0], 255) << "blue, repeated over the stage";
  EXPECT_EQ(At(before, 55, 55)[2], 0);
  // Half-transparent red, premultiplied.
  EXPECT_NEAR(At(after, 55, 55)[2], 128, 2);
  // 0x80 alpha is 128, and red 255 scaled by 128/255 is about 128.
  EXPECT_NEAR(At(after, 55, 55)[3], 128, 2);
  // Blue drops to 0, so the fill replaced the old pixels rather than blending over them.
  EXPECT_EQ(At(after, 55, 55)[0], 0);
}

TEST(ScriptBitmaps, ColoursGivenAsObjectsConvertThroughTheirValue) {
  // new BitmapData(10, 10, false, new Date(0xFF0000FF as a 32-bit integer)): a date converts to
  // its time, which is opaque blue; an object through its valueOf.
  const auto attach = Join({AttachBitmap("bd", 1)});
  // The same constructor call as NewBitmap, 10 x 10 and opaque, but the fill value comes from
  // arbitrary pushed code.
  auto withFill = [&](const std::vector<uint8_t>& fill) {
    return Scripted(Join({PushString("bd"), fill, PushNumber(0), PushNumber(10), PushNumber(10), PushNumber(4),
                          GetVariable("flash"), PushString("display"), GetMember(), PushString("BitmapData"),
                          NewMethod(), SetVariable(), attach}));
  };
  // A Date built from a single number, passed as the fill.
  const auto date = Render(withFill(Join({PushNumber(-16776961), PushNumber(1), PushString("Date"), NewObject()})));
  EXPECT_EQ(At(date, 5, 5)[0], 255);
  EXPECT_EQ(At(date, 5, 5)[1], 0);
  // An object whose only member is a valueOf function that returns -256.
  const auto valued = Render(withFill(Join(
      {PushString("valueOf"), DefineFunction2("", Join({PushNumber(-256), Return()})), PushNumber(1), InitObject()})));
  EXPECT_EQ(At(valued, 5, 5)[0], 0) << "0xFFFFFF00, yellow";
  EXPECT_EQ(At(valued, 5, 5)[1], 255);
  EXPECT_EQ(At(valued, 5, 5)[2], 255);
}

TEST(ScriptBitmaps, DrawTakesAClipWithoutItsOwnTransformThroughTheMatrixGiven) {
  // A clip "a" at (60, 60), scaled 300 %, with a red 10 x 10 square drawn
  // at (0, 0); bd (40 x 40, transparent, empty) draws it as it is, then
  // through translate(20, 0) into the rectangle (0, 0, 25, 40); a is removed
  // and bd shown at (0, 0).
  const auto script = Join(
      {Call("", "createEmptyMovieClip", {"a", 1.0}), SetMember("a", "_x", 60), SetMember("a", "_xscale", 300),
       Call("a", "beginFill", {double(0xFF0000)}), DrawRect("a", 0, 0, 10, 10), NewBitmap(40, 40, true, 0),
       OnBitmap("draw", GetVariable("a"), 1), PushString("m"), PushNumber(0), GetVariable("flash"), PushString("geom"),
       GetMember(), PushString("Matrix"), NewMethod(), SetVariable(), Call("m", "translate", {20.0, 0.0}),
       OnBitmap("draw",
                Join({Geom("Rectangle", {0, 0, 25, 40}), PushString("normal"), PushNumber(0), GetVariable("m"),
                      GetVariable("a")}),
                5),
       Call("a", "removeMovieClip", {}), AttachBitmap("bd", 1)});
  // The first draw ignores a's own x of 60 and its 300 % scale, putting the square at 0 to 10. The
  // second draw receives, in order, a, m, a 0, "normal" and the rectangle. It moves the square to
  // 20 to 30, where the rectangle cuts it at 25.
  const auto px = Render(Scripted(script));
  EXPECT_EQ(At(px, 5, 5)[2], 255) << "the square where it is in the clip, unscaled";
  EXPECT_EQ(At(px, 5, 5)[3], 255);
  EXPECT_EQ(At(px, 15, 5)[3], 0) << "not three times as wide";
  EXPECT_EQ(At(px, 22, 5)[2], 255) << "moved by the matrix";
  EXPECT_EQ(At(px, 27, 5)[3], 0) << "cut at the rectangle";
  EXPECT_EQ(At(px, 65, 5)[3], 0) << "the clip itself is gone";

  // A small gradient far below the clip's origin, turned upright: green
  // above it, blue below, wherever it is drawn.
  const auto box = Join({PushString("r"), PushNumber(-1.57), PushString("h"), PushNumber(10), PushString("w"),
                         PushNumber(10), PushString("y"), PushNumber(25), PushString("x"), PushNumber(0),
                         PushString("matrixType"), PushString("box"), PushNumber(6), InitObject()});
  // The colours come out blue first and green second, because the value pushed last is the first
  // element. Ratios are [0, 255] and both alphas are 100. The 10-pixel box lies at y 25, so rows 5
  // and 38 fall outside it on either side.
  const auto gradient = Join({Call("", "createEmptyMovieClip", {"g", 1.0}),
                              box,
                              PushNumber(255),
                              PushNumber(0),
                              PushNumber(2),
                              InitArray(),
                              PushNumber(100),
                              PushNumber(100),
                              PushNumber(2),
                              InitArray(),
                              PushNumber(0x00FF00),
                              PushNumber(0x0000FF),
                              PushNumber(2),
                              InitArray(),
                              PushString("linear"),
                              PushNumber(5),
                              GetVariable("g"),
                              PushString("beginGradientFill"),
                              CallMethod(),
                              Pop(),
                              DrawRect("g", 0, 0, 40, 40),
                              NewBitmap(40, 40, true, 0),
                              OnBitmap("draw", GetVariable("g"), 1),
                              Call("g", "removeMovieClip", {}),
                              AttachBitmap("bd", 1)});
  const auto drawn = Render(Scripted(gradient));
  // Row 5, above the box, is pure green.
  EXPECT_EQ(At(drawn, 20, 5)[1], 255);
  EXPECT_EQ(At(drawn, 20, 5)[0], 0);
  // Row 38, below the box, is pure blue.
  EXPECT_EQ(At(drawn, 20, 38)[0], 255);
  EXPECT_EQ(At(drawn, 20, 38)[1], 0);
}

TEST(ScriptBitmaps, DrawKeepsTheSourcesMaskAndTakesOtherBitmaps) {
  // A red rectangle 20 tall and `w` wide at the clip's origin.
  auto rect = [](const char* clip, double w) {
    return Join({Call(clip, "beginFill", {double(0xFF0000)}), DrawRect(clip, 0, 0, w, 20)});
  };
  // a (20 x 20, red) masked by m (its left half); bd draws a, then m (a
  // mask, which draws nothing); bd2 draws bd moved 20 pixels right and is
  // shown 50 pixels down.
  const auto script = Join({Call("", "createEmptyMovieClip", {"a", 1.0}),
                            rect("a", 20),
                            Call("", "createEmptyMovieClip", {"m", 2.0}),
                            rect("m", 10),
                            GetVariable("m"),
                            PushNumber(1),
                            GetVariable("a"),
                            PushString("setMask"),
                            CallMethod(),
                            Pop(),
                            NewBitmap(40, 40, true, 0),
                            OnBitmap("draw", GetVariable("a"), 1),
                            OnBitmap("draw", GetVariable("m"), 1),
                            NewBitmap(40, 40, true, PushNumber(0), "bd2"),
                            PushString("t"),
                            PushNumber(0),
                            GetVariable("flash"),
                            PushString("geom"),
                            GetMember(),
                            PushString("Matrix"),
                            NewMethod(),
                            SetVariable(),
                            Call("t", "translate", {20.0, 0.0}),
                            GetVariable("t"),
                            GetVariable("bd"),
                            PushNumber(2),
                            GetVariable("bd2"),
                            PushString("draw"),
                            CallMethod(),
                            Pop(),
                            Call("a", "removeMovieClip", {}),
                            Call("m", "removeMovieClip", {}),
                            AttachBitmap("bd", 1),
                            Call("", "createEmptyMovieClip", {"holder", 3.0}),
                            SetMember("holder", "_y", 50),
                            AttachBitmap("bd2", 1, "holder")});
  // The mask is a's left half, so red shows at x 5 but not at x 15. Drawing the mask clip added
  // nothing.
  const auto px = Render(Scripted(script));
  EXPECT_EQ(At(px, 5, 5)[2], 255) << "inside the mask";
  EXPECT_EQ(At(px, 15, 5)[3], 0) << "outside it, and the mask itself drew nothing";
  // bd2 received bd through the 20-pixel translation, so red covers 20 to 30 at the holder's y of
  // 50. Columns 5 and 35 stay empty.
  EXPECT_EQ(At(px, 25, 55)[2], 255) << "the other bitmap, moved";
  EXPECT_EQ(At(px, 5, 55)[3], 0);
  EXPECT_EQ(At(px, 35, 55)[3], 0);
}

TEST(ScriptBitmaps, CopyPixelsReplacesMergesOrTakesAlphaFromAThirdBitmap) {
  // A half-transparent green source copied over a red destination of 10 x 10,
  // shown at (0, 0); premultiplied B, G, R, A at (5, 5).
  struct Case {
    // `what` labels the case. `transparent` is the destination's transparency, and `extras` is the
    // number of arguments added after the point.
    const char* what;
    bool transparent;
    std::vector<uint8_t> extra;  // alphaBitmap, alphaPoint, mergeAlpha, last first
    int extras;
    uint8_t b, g, r, a;
  };
  // Not referenced later in the test.
  const auto origin = Geom("Point", {0, 0});
  // The source is Argb(128, green), roughly 128 green at alpha 128. Replaced, the pixel is the
  // source itself. Merged over opaque red, green is 128 and red is 255 * (1 - 128/255), about 127,
  // at alpha 255. With the all-zero alpha bitmap, the pixel ends fully transparent.
  const Case cases[] = {
      {"replaced, alpha included", true, {}, 0, 0, 128, 0, 128},
      {"merged over", true, Join({PushNumber(1), PushNumber(0), PushNumber(0)}), 3, 0, 128, 127, 255},
      {"an opaque destination is always lain over", false, {}, 0, 0, 128, 127, 255},
      {"the alpha bitmap's nothing copies nothing", true, Join({PushNumber(0), origin, GetVariable("al")}), 2, 0, 0, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first three arguments arrive as src, rectangle, point. The case's extras sit below them
    // and follow in order.
    const auto script = Join({NewBitmap(10, 10, c.transparent, Argb(255, 0xFF0000)),
                              NewBitmap(10, 10, true, Argb(128, 0x00FF00), "src"),
                              NewBitmap(10, 10, true, PushNumber(0), "al"), c.extra, Geom("Point", {0, 0}),
                              Geom("Rectangle", {0, 0, 10, 10}), GetVariable("src"), PushNumber(3 + c.extras),
                              GetVariable("bd"), PushString("copyPixels"), CallMethod(), Pop(), AttachBitmap("bd", 1)});
    const auto px = Render(Scripted(script));
    const uint8_t* p = At(px, 5, 5);
    EXPECT_NEAR(p[0], c.b, 1);
    EXPECT_NEAR(p[1], c.g, 1);
    EXPECT_NEAR(p[2], c.r, 1);
    EXPECT_NEAR(p[3], c.a, 1);
  }
}

TEST(ScriptBitmaps, LoadBitmapCopiesWhatTheMovieExportsUnderTheName) {
  auto movie = [](const std::string& name) {
    Writer w(8, 100, 100, 12);
    // A 4 x 4 bitmap in which all 16 pixels are opaque red.
    const uint16_t id = w.Bitmap(4, 4, std::vector<Rgba>(16, Rgba{255, 0, 0, 255}));
    // ExportAssets: one id and its name.
    w.Tag(56, {1, 0, uint8_t(id), uint8_t(id >> 8), 'i', 'm', 'g', 0});
    // Calls the static loadBitmap on the BitmapData class with the one name, and stores the result
    // in bd.
    w.Action(Join({PushString("bd"), PushString(name), PushNumber(1), GetVariable("flash"), PushString("display"),
                   GetMember(), PushString("BitmapData"), GetMember(), PushString("loadBitmap"), CallMethod(),
                   SetVariable(), AttachBitmap("bd", 1)}));
    w.ShowFrame();
    return w.Finish(false);
  };
  const auto found = Render(movie("img"));
  EXPECT_EQ(At(found, 2, 2)[2], 255);
  EXPECT_EQ(At(found, 2, 2)[3], 255);
  // Pixel (5, 5) is past the 4 x 4 bitmap, so nothing is drawn there.
  EXPECT_EQ(At(found, 5, 5)[3], 0) << "at the bitmap's own size";
  // The export is named "img", so any other name attaches nothing.
  EXPECT_EQ(At(Render(movie("other")), 2, 2)[3], 0) << "no bitmap by another name";
}

TEST(ScriptBitmaps, OnlyVersion8MoviesHaveThemAndTheirPixelsCountAgainstTheBudget) {
  const auto attach = Join({NewBitmap(40, 40, false, 0xFF00FF00), AttachBitmap("bd", 1)});
  // Only the version differs. Without the flash package, the constructor lookup fails and nothing
  // is attached.
  EXPECT_EQ(At(Render(Scripted(attach, 7)), 5, 5)[3], 0) << "no flash package before version 8";
  EXPECT_EQ(At(Render(Scripted(attach, 8)), 5, 5)[3], 255);

  // Two bitmaps of 2000 x 2000 pixels hold 32 MB: the scripts stop.
  std::string error;
  // Each 2000 x 2000 bitmap takes 2000 * 2000 * 4 = 16,000,000 bytes. "keep" holds the first one,
  // so replacing bd does not drop it, and the second pushes the total past the budget.
  auto movie = SWF::Movie::Load(Scripted(Join({NewBitmap(2000, 2000, true, 0), PushString("keep"), GetVariable("bd"),
                                               SetVariable(), NewBitmap(2000, 2000, true, 0)})),
                                &error);
  ASSERT_TRUE(movie) << error;
  EXPECT_TRUE(movie->GetUsage().scriptsStopped);
  // A side past 2880 pixels makes none.
  auto big = SWF::Movie::Load(Scripted(NewBitmap(3000, 10, true, 0)), &error);
  // No bitmap is made at 3000 wide, so the scripts keep running and the script usage stays under
  // 4096 bytes.
  ASSERT_TRUE(big) << error;
  EXPECT_FALSE(big->GetUsage().scriptsStopped);
  EXPECT_LT(big->GetUsage().scriptBytes, 4096u);
}

}  // namespace
