// movie_corpus DIR: writes the movie fuzzer's starting inputs, each a small movie of
// the kinds decorative movies are made of, behind the fuzzer's leading byte.
#include <cstdio>
#include <string>
#include <vector>

#include "swf_writer.h"

namespace {

using namespace swfwriter;

// A fill with only its colour set; every other field keeps its default.
Fill Solid(Rgba c) {
  Fill f;
  f.color = c;
  return f;
}

// Three shapes, each with a different fill: a linear gradient square with a two-unit red outline,
// the same gradient turned radial on a rotated, half-transparent ellipse, and a repeating 4 by 4
// bitmap.
std::vector<uint8_t> Shapes() {
  Writer w(8, 120, 40, 12);
  w.Background({10, 20, 30, 255});
  Fill linear;
  linear.kind = Fill::Kind::Linear;
  linear.stops = {{0, {0, 0, 0, 255}}, {255, {0, 0, 255, 128}}};
  linear.scaleX = linear.scaleY = 40 / 1638.4;
  linear.x = linear.y = 20;
  // The radial fill copies the stops, scale and centre of the linear one and changes only its
  // kind.
  Fill radial = linear;
  radial.kind = Fill::Kind::Radial;
  // Sixteen identical yellow, partly transparent pixels fill the 4 by 4 bitmap.
  std::vector<Rgba> pixels(4 * 4, {255, 255, 0, 200});
  Fill bitmap;
  bitmap.kind = Fill::Kind::Bitmap;
  bitmap.bitmapId = w.Bitmap(4, 4, pixels);
  bitmap.scaleX = bitmap.scaleY = 5;
  bitmap.repeat = true;
  w.PlaceObject(1, {w.Shape({Path::Rect(0, 0, 40, 40)}, linear, std::pair{2.0, Rgba{255, 0, 0, 255}})});
  w.PlaceObject(2, {.id = w.Shape({Path::Ellipse(60, 20, 20, 15)}, radial), .rotation = 20, .alphaPercent = 50});
  w.PlaceObject(3, {w.Shape({Path::Rect(90, 10, 20, 20)}, bitmap)});
  w.ShowFrame();
  return w.Finish(false);
}

// A two-frame sprite that moves a curved square, under a mask layer, with text on the frame
// labelled "two". The sprite is removed on the next frame.
std::vector<uint8_t> SpriteMaskAndText() {
  Writer w(8, 200, 100, 12);
  const uint16_t dot = w.Shape({Path::Rect(0, 0, 10, 10).CurveTo(5, 15, 0, 0)}, Solid({0, 255, 0, 255}));
  w.BeginSprite();
  w.PlaceObject(1, {dot});
  w.ShowFrame();
  // The sprite's second frame moves, scales and rotates the square, so its timeline has a changed
  // placement to play.
  w.MoveObject(1, Place{.x = 40, .scaleX = 2, .rotation = 45});
  w.ShowFrame();
  const uint16_t sprite = w.EndSprite();
  const uint16_t mask = w.Shape({Path::Rect(0, 0, 100, 100)}, Solid({0, 0, 0, 255}));
  // With clipDepth 3, the mask at depth 1 clips the layers above it up to depth 3: the sprite and
  // the text placed next.
  w.PlaceObject(1, {.id = mask, .clipDepth = 3});
  w.PlaceObject(2, {.id = sprite, .y = 10, .name = "s"});
  const uint16_t font = w.SquareFont();
  w.PlaceObject(3, {w.Text(font, 10, 90, 20, 3, 30, {255, 0, 0, 255})});
  w.Label("two");
  w.ShowFrame();
  w.RemoveObject(2);
  w.ShowFrame();
  return w.Finish(false);
}

// The first frame's script reads two properties of the current timeline, adds 3 to the first and
// writes both to the shape named "dot". The second frame jumps to frame 0 and plays, and the third
// stops.
std::vector<uint8_t> MouseScript() {
  Writer w(8, 100, 100, 12);
  Place p{.id = w.Shape({Path::Rect(-5, -5, 10, 10)}, Solid({255, 0, 0, 255})), .name = "dot"};
  w.PlaceObject(1, p);
  using namespace actions;
  w.Action(Join(
      {GetProperty("", 20), PushNumber(3), Add(), SetProperty("dot", 0), GetProperty("", 21), SetProperty("dot", 1)}));
  w.ShowFrame();
  w.Action(Join({GotoFrame(0), Play()}));
  w.ShowFrame();
  w.Action(Stop());
  w.ShowFrame();
  return w.Finish(false);
}

// Buttons over replaced shapes, filters, a colour-mapped bitmap and text
// fields of an embedded and a device font.
std::vector<uint8_t> ButtonsFiltersAndFields() {
  Writer w(8, 160, 100, 12);
  const uint16_t red = w.Shape({Path::Rect(0, 0, 30, 30)}, Solid({255, 0, 0, 255}));
  const uint16_t blue = w.Shape({Path::Ellipse(15, 15, 15, 10)}, Solid({0, 0, 255, 255}));
  Fill mapped;
  mapped.kind = Fill::Kind::Bitmap;
  // A 3 by 2 bitmap drawn from a two-colour table, with indices alternating between the two
  // colours.
  mapped.bitmapId = w.MappedBitmap(3, 2, {{10, 20, 30, 255}, {200, 100, 50, 128}}, {0, 1, 0, 1, 0, 1}, true);
  mapped.scaleX = mapped.scaleY = 8;
  Place blurred{.id = w.Shape({Path::Rect(40, 0, 24, 16)}, mapped), .rotation = 30};
  // Two filters on the bitmap shape: a blur and a colour matrix of twenty equal entries.
  blurred.filters = {{Filter::Kind::Blur, 6, 3, 2, {}},
                     {Filter::Kind::ColorMatrix, 0, 0, 0, std::vector<float>(20, 0.5f)}};
  w.PlaceObject(1, {w.Button(red, blue)});
  w.PlaceObject(2, blurred);
  EditText field;
  field.x = 10, field.y = 50, field.width = 60, field.height = 40;
  field.text = "AB BA AB";
  field.font = w.Font2("Squares", "AB ");
  field.outlines = field.wordWrap = field.multiline = field.border = true;
  w.PlaceObject(3, {w.EditText(field)});
  // The second field reuses the first one's settings, moved right, with a device font, no embedded
  // outlines, auto-size on and another alignment.
  field.x = 80, field.font = w.Font2("_sans"), field.outlines = false, field.autoSize = true, field.align = 2;
  w.PlaceObject(4, {w.EditText(field)});
  w.PlaceObject(5, {red, 100, 10});
  w.ShowFrame();
  // On the second frame the character at depth 5 is swapped from the red square to the blue
  // ellipse.
  w.ReplaceObject(5, blue);
  w.ShowFrame();
  return w.Finish(false);
}

// Objects, arrays and a constructor with a prototype; a bitmap filled,
// attached and used as a fill; a gradient fill from arrays, redone by
// onEnterFrame.
std::vector<uint8_t> ObjectsAndBitmaps() {
  Writer w(8, 100, 100, 12);
  using namespace actions;
  // geom builds new flash.<package>.<kind>(parts…). The arguments are pushed last first, then
  // their count, then the constructor looked up under flash.
  auto geom = [](const char* package, const char* kind, std::initializer_list<double> parts) {
    std::vector<uint8_t> out;
    for (auto it = std::rbegin(parts); it != std::rend(parts); ++it) out = Join({out, PushNumber(*it)});
    return Join({out, PushNumber(double(parts.size())), GetVariable("flash"), PushString(package), GetMember(),
                 PushString(kind), NewMethod()});
  };
  // The body of onEnterFrame. It calls beginGradientFill with five arguments pushed last first
  // (matrix object, ratios, alphas, colours, then "radial"), drops the result, draws two lines and
  // ends the fill.
  const auto gradient = Join({PushString("matrixType"),
                              PushString("box"),
                              PushString("w"),
                              PushNumber(50),
                              PushString("h"),
                              PushNumber(50),
                              PushNumber(3),
                              InitObject(),
                              PushNumber(255),
                              PushNumber(0),
                              PushNumber(2),
                              InitArray(),
                              PushNumber(100),
                              PushNumber(50),
                              PushNumber(2),
                              InitArray(),
                              PushNumber(0xFF),
                              PushNumber(0xFF0000),
                              PushNumber(2),
                              InitArray(),
                              PushString("radial"),
                              PushNumber(5),
                              PushString("beginGradientFill"),
                              CallFunction(),
                              Pop(),
                              Call("", "lineTo", {50.0, 0.0}),
                              Call("", "lineTo", {50.0, 50.0}),
                              Call("", "endFill", {})});
  // Defines constructor P, which sets this.v, and gives its prototype k. It then creates p as new
  // P, builds array a and pushes "y" onto it, makes BitmapData bd and fills a rectangle of it.
  // Last, it attaches bd to _root and installs onEnterFrame.
  w.Action(Join({DefineFunction2("P", Join({GetVariable("this"), PushString("v"), PushNumber(3), SetMember()})),
                 GetVariable("P"),
                 PushString("prototype"),
                 GetMember(),
                 PushString("k"),
                 PushNumber(4),
                 SetMember(),
                 PushString("p"),
                 PushNumber(0),
                 PushString("P"),
                 NewObject(),
                 SetVariable(),
                 PushString("a"),
                 PushString("x"),
                 PushNumber(2),
                 PushNumber(2),
                 InitArray(),
                 SetVariable(),
                 Call("a", "push", {std::string("y")}),
                 PushString("bd"),
                 PushNumber(0xFF00FF00),
                 PushNumber(1),
                 PushNumber(20),
                 PushNumber(20),
                 PushNumber(4),
                 GetVariable("flash"),
                 PushString("display"),
                 GetMember(),
                 PushString("BitmapData"),
                 NewMethod(),
                 SetVariable(),
                 PushNumber(0xFFFF0000),
                 geom("geom", "Rectangle", {5, 5, 10, 10}),
                 PushNumber(2),
                 GetVariable("bd"),
                 PushString("fillRect"),
                 CallMethod(),
                 Pop(),
                 PushNumber(1),
                 GetVariable("bd"),
                 PushNumber(2),
                 GetVariable("_root"),
                 PushString("attachBitmap"),
                 CallMethod(),
                 Pop(),
                 PushString("onEnterFrame"),
                 DefineFunction2("", gradient),
                 SetVariable()}));
  w.ShowFrame();
  w.ShowFrame();
  return w.Finish(false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: movie_corpus DIR\n");
    return 2;
  }
  // Every starter movie is built before any file is written.
  const std::pair<const char*, std::vector<uint8_t>> starters[] = {
      {"shapes", Shapes()},
      {"sprite-mask-text", SpriteMaskAndText()},
      {"mouse-script", MouseScript()},
      {"buttons-filters-fields", ButtonsFiltersAndFields()},
      {"objects-bitmaps", ObjectsAndBitmaps()}};
  for (const auto& [name, movie] : starters) {
    // fopen creates no folders, so DIR must already exist. Each movie gets its name plus an .swf
    // suffix.
    const std::string path = std::string(argv[1]) + "/" + name + ".swf";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // A failed open stops the run. Files written earlier stay in place.
    if (!f) {
      std::perror(path.c_str());
      return 1;
    }
    std::fputc(0x35, f);  // the fuzzer's leading byte: mouse at (5, 3), two frames on
    std::fwrite(movie.data(), 1, movie.size(), f);
    std::fclose(f);
  }
  return 0;
}
