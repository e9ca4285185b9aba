// Objects, arrays, `new` and prototypes, and the gradient fills that take
// them as arguments, on fixture movies: each script's result moves a square
// or fills the stage, and the picture shows it.
#include <gtest/gtest.h>

#include "moviehost/movie.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;
using namespace swfwriter::actions;

std::vector<uint8_t> Render(const std::vector<uint8_t>& movie) {
  std::string error;
  auto m = SWF::Movie::Load(movie, &error);
  EXPECT_TRUE(m) << error;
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
  square.x = 75, square.y = 40, square.name = "sq";
  w.PlaceObject(1, square);
  w.Action(Join({setup, value, SetProperty("sq", 0)}));
  w.ShowFrame();
  return w.Finish(false);
}

TEST(ScriptObjects, ArraysObjectsConstructorsAndPrototypes) {
  const auto length = Join({PushString("length"), GetMember()});
  // function F() { this.v = 20 }; F.prototype.k = 30; f = new F()
  const auto constructor =
      Join({DefineFunction2("F", Join({GetVariable("this"), PushString("v"), PushNumber(20), SetMember()})),
            GetVariable("F"), PushString("prototype"), GetMember(), PushString("k"), PushNumber(30), SetMember(),
            PushString("f"), PushNumber(0), PushString("F"), NewObject(), SetVariable()});
  struct Case {
    const char* script;
    std::vector<uint8_t> setup, value;
    int x;
  };
  const Case cases[] = {
      {"a = [10, 20]; a.push(40); a.length * 10",
       Join({PushString("a"), PushNumber(20), PushNumber(10), PushNumber(2), InitArray(), SetVariable(),
             Call("a", "push", {40.0})}),
       Join({GetVariable("a"), length, PushNumber(10), Multiply()}), 30},
      {"f.v + f.k, from the object and its prototype", constructor,
       Join({GetVariable("f"), PushString("v"), GetMember(), GetVariable("f"), PushString("k"), GetMember(), Add()}),
       50},
      {"new flash.geom.Point(12, 3).x + {w: 40}.w", {},
       Join({PushNumber(3), PushNumber(12), PushNumber(2), GetVariable("flash"), PushString("geom"), GetMember(),
             PushString("Point"), NewMethod(), PushString("x"), GetMember(), PushString("w"), PushNumber(40),
             PushNumber(1), InitObject(), PushString("w"), GetMember(), Add()}),
       52},
      {"['ab', 'c'].join('-').length * 15", {},
       Join({PushString("-"), PushNumber(1), PushString("c"), PushString("ab"), PushNumber(2), InitArray(),
             PushString("join"), CallMethod(), length, PushNumber(15), Multiply()}),
       60},
      {"new Array(3).length * 10", {},
       Join({PushNumber(3), PushNumber(1), PushString("Array"), NewObject(), length, PushNumber(10), Multiply()}), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto px = Render(SquareMovedBy(c.setup, c.value));
    EXPECT_EQ(At(px, c.x + 10, 50)[0], 255) << "the square is where the value puts it";
    EXPECT_EQ(At(px, c.x - 2, 50)[3], 0);
    EXPECT_EQ(At(px, 90, 50)[3], 0) << "and no longer where it was";
  }
}

// beginGradientFill(type, [red, blue], alphas, ratios, matrix) over the whole
// stage.
std::vector<uint8_t> GradientOverTheStage(const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& matrix) {
  Writer w(8, 100, 100, 12);
  w.Action(Join({matrix, PushNumber(255), PushNumber(0), PushNumber(2), InitArray(), alphas, PushNumber(0x0000FF),
                 PushNumber(0xFF0000), PushNumber(2), InitArray(), PushString("linear"), PushNumber(5),
                 PushString("beginGradientFill"), CallFunction(), Pop(), Call("", "moveTo", {0.0, 0.0}),
                 Call("", "lineTo", {100.0, 0.0}), Call("", "lineTo", {100.0, 100.0}),
                 Call("", "lineTo", {0.0, 100.0}), Call("", "endFill", {})}));
  w.ShowFrame();
  return w.Finish(false);
}

TEST(ScriptObjects, GradientFillsTakeABoxOrNineNumbersAndRefuseMismatchedArrays) {
  auto object = [](std::initializer_list<std::pair<const char*, std::variant<double, std::string>>> fields) {
    std::vector<uint8_t> out;
    for (const auto& [name, v] : fields) {
      const auto part = Join({PushString(name), std::holds_alternative<double>(v) ? PushNumber(std::get<double>(v))
                                                                                  : PushString(std::get<std::string>(v))});
      out.insert(out.end(), part.begin(), part.end());
    }
    return Join({out, PushNumber(double(fields.size())), InitObject()});
  };
  const auto alphas = Join({PushNumber(100), PushNumber(100), PushNumber(2), InitArray()});
  const auto box = object({{"matrixType", "box"}, {"x", 0.0}, {"y", 0.0}, {"w", 100.0}, {"h", 100.0}, {"r", 0.0}});
  // The nine numbers' unit square, turned a quarter: the gradient runs down.
  const auto nine = object({{"a", 0.0}, {"b", 100.0}, {"d", -100.0}, {"e", 0.0}, {"g", 50.0}, {"h", 50.0}});

  const auto across = Render(GradientOverTheStage(alphas, box));
  EXPECT_GT(At(across, 2, 50)[2], 240);  // red on the left
  EXPECT_LT(At(across, 2, 50)[0], 20);
  EXPECT_GT(At(across, 97, 50)[0], 240);  // blue on the right
  EXPECT_NEAR(At(across, 50, 50)[2], 128, 12);
  EXPECT_NEAR(At(across, 50, 50)[0], 128, 12);
  EXPECT_EQ(At(across, 2, 10)[2], At(across, 2, 90)[2]) << "the same down each column";

  const auto down = Render(GradientOverTheStage(alphas, nine));
  EXPECT_GT(At(down, 50, 2)[2], 240);
  EXPECT_GT(At(down, 50, 97)[0], 240);
  EXPECT_EQ(At(down, 10, 2)[2], At(down, 90, 2)[2]) << "the same along each row";

  const auto one = Join({PushNumber(100), PushNumber(1), InitArray()});
  const auto refused = Render(GradientOverTheStage(one, box));
  EXPECT_EQ(At(refused, 50, 50)[3], 0) << "two colours and one alpha begin no fill";
}

}  // namespace
