// A small SWF writer for fixture movies and the default skin's movie: shapes
// with solid, gradient and bitmap fills, lossless bitmaps, sprites, masks,
// a font with static text, frame scripts and frames. Coordinates are pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace swfwriter {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A path in pixels: a closed outline of straight and curved segments.
struct Path {
  struct Segment {
    bool curve = false;
    double cx = 0, cy = 0;  // control point of a curve
    double x = 0, y = 0;
  };
  double startX = 0, startY = 0;
  std::vector<Segment> segments;

  static Path Rect(double x, double y, double w, double h);
  static Path Ellipse(double cx, double cy, double rx, double ry);
  Path& LineTo(double x, double y);
  Path& CurveTo(double cx, double cy, double x, double y);
};

struct Fill {
  enum class Kind { Solid, Linear, Radial, Bitmap } kind = Kind::Solid;
  Rgba color;
  std::vector<std::pair<uint8_t, Rgba>> stops;  // gradients
  // Gradient square (-16384..16384 twips) or bitmap pixels onto the shape,
  // in pixels: scale and translation.
  double scaleX = 1, scaleY = 1, rotate = 0, x = 0, y = 0;
  uint16_t bitmapId = 0;
  bool repeat = false;
};

// A filter of PlaceObject3: blur (amounts in pixels, passes) or a colour
// matrix (4 x 5, row-major, on 0..255 colours).
struct Filter {
  enum class Kind { Blur, ColorMatrix } kind = Kind::Blur;
  double blurX = 0, blurY = 0;
  int passes = 1;
  std::vector<float> matrix;
};

// A text field as DefineEditText places it. `font` 0 uses no font record.
struct EditText {
  double x = 0, y = 0, width = 100, height = 20;
  std::string text;
  uint16_t font = 0;
  double size = 12;
  Rgba color{0, 0, 0, 255};
  bool border = false, wordWrap = false, multiline = false, autoSize = false, outlines = false;
  int align = 0;  // 0 left, 1 right, 2 centre
};

struct Place {
  uint16_t id = 0;
  double x = 0, y = 0;
  double scaleX = 1, scaleY = 1, rotation = 0;  // rotation in degrees
  std::optional<int> alphaPercent;
  uint16_t clipDepth = 0;
  std::string name;
  std::vector<Filter> filters;  // written as PlaceObject3 when there are any
  bool cacheAsBitmap = false;   // likewise
};

class Writer {
 public:
  Writer(int version, double width, double height, double frameRate);

  void Background(Rgba c);
  uint16_t Shape(const std::vector<Path>& paths, const Fill& fill, std::optional<std::pair<double, Rgba>> line = {});
  uint16_t Bitmap(int width, int height, const std::vector<Rgba>& pixels);  // straight alpha
  // A font whose glyph 0 is a filled square of the em, and a text of `count`
  // such glyphs `advance` pixels apart.
  uint16_t SquareFont();
  uint16_t Text(uint16_t font, double x, double y, double size, int count, double advance, Rgba color);
  // A DefineFont2 named `name`: with `chars`, each of them (a space
  // excepted) a square glyph of the em, every advance one em (ascent one em,
  // no descent); without, a device font of that name.
  uint16_t Font2(const std::string& name, const std::string& chars = "");
  uint16_t EditText(const swfwriter::EditText& field);
  // A colour-mapped lossless bitmap (format 3): `indexes` into `palette`,
  // rows padded to four bytes as stored; Lossless2 with alpha in the palette.
  uint16_t MappedBitmap(int width, int height, const std::vector<Rgba>& palette, const std::vector<uint8_t>& indexes,
                        bool alpha);
  // A button (DefineButton2) whose up state shows `character`; its other
  // states show `other` when given.
  uint16_t Button(uint16_t character, uint16_t other = 0);

  // Everything between BeginSprite and EndSprite goes to the sprite's own
  // timeline; EndSprite defines it and returns its id.
  void BeginSprite();
  uint16_t EndSprite();

  void PlaceObject(int depth, const Place& place);
  void MoveObject(int depth, double x, double y);
  // Moves the object at `depth` to the placement's matrix; its id is unused.
  void MoveObject(int depth, const Place& place);
  // PlaceObject2 that names a new character for the object at `depth`.
  void ReplaceObject(int depth, uint16_t id);
  void RemoveObject(int depth);
  void Action(const std::vector<uint8_t>& actions);
  void Label(const std::string& name);
  void ShowFrame();

  // Encoded picture bytes (JPEG or PNG) as DefineBitsJPEG2, taken as given.
  uint16_t EncodedBitmap(const std::vector<uint8_t>& data);
  // Any tag with the body as given, for movies the calls above cannot make.
  void Tag(uint16_t code, const std::vector<uint8_t>& body);

  std::vector<uint8_t> Finish(bool compressed);

 private:
  uint16_t NextId() { return nextId_++; }
  int version_;
  double width_, height_, frameRate_;
  uint16_t nextId_ = 1;
  std::vector<uint8_t> tags_;
  std::vector<uint8_t>* current_ = &tags_;
  std::vector<uint8_t> sprite_;
  int spriteFrames_ = 0, rootFrames_ = 0;
};

// Actions: push a string or number, get/set a variable or property, call.
namespace actions {
std::vector<uint8_t> Stop();
std::vector<uint8_t> Play();
std::vector<uint8_t> GotoFrame(uint16_t frame);
std::vector<uint8_t> PushString(const std::string& s);
std::vector<uint8_t> PushNumber(double v);
std::vector<uint8_t> GetProperty(const std::string& target, int index);
std::vector<uint8_t> SetProperty(const std::string& target, int index);  // value on the stack
std::vector<uint8_t> Add();
std::vector<uint8_t> GetVariable(const std::string& name);
// object.name = value
std::vector<uint8_t> SetMember(const std::string& object, const std::string& name, double value);
// object.method(args...), or method(args...) for an empty object; the result is dropped.
using Arg = std::variant<double, std::string>;
std::vector<uint8_t> Call(const std::string& object, const std::string& method, const std::vector<Arg>& args);
// clip.moveTo to the rectangle's corner, lineTo around it and back, then
// clip.endFill(): the path of the fill begun before.
std::vector<uint8_t> DrawRect(const std::string& clip, double x, double y, double w, double h);
std::vector<uint8_t> ConstantPool(const std::vector<std::string>& entries);
std::vector<uint8_t> PushPooled(uint8_t index);
// A function without parameters in the second form of definition: stored
// under `name`, or pushed as a value when the name is empty.
std::vector<uint8_t> DefineFunction2(const std::string& name, const std::vector<uint8_t>& body);
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts);

// Single actions on the stack, for scripts the calls above cannot write.
std::vector<uint8_t> Subtract();
std::vector<uint8_t> Multiply();
std::vector<uint8_t> Greater();
std::vector<uint8_t> Not();
std::vector<uint8_t> Pop();
std::vector<uint8_t> PushDuplicate();
std::vector<uint8_t> SetVariable();  // name, then value
std::vector<uint8_t> GetMember();    // object, then name
std::vector<uint8_t> SetMember();    // object, name, then value
std::vector<uint8_t> Delete2();      // the variable's name; leaves whether it was deleted
std::vector<uint8_t> Return();       // the value on the stack
// args (last first), their count, object, method name; leaves the result.
std::vector<uint8_t> CallMethod();
std::vector<uint8_t> CallFunction();              // args (last first), their count, name; leaves the result
std::vector<uint8_t> NewObject();                 // args (last first), their count, class name
std::vector<uint8_t> NewMethod();                 // args (last first), their count, object, class name
std::vector<uint8_t> InitArray();                 // elements (last first), then their count
std::vector<uint8_t> InitObject();                // name, value pairs, then their count
std::vector<uint8_t> StoreRegister(uint8_t reg);  // keeps the value on the stack
std::vector<uint8_t> PushRegister(uint8_t reg);
// Jumps `skip` bytes forward when the value on the stack is true.
std::vector<uint8_t> If(int16_t skip);
// getURL(url, target) with both written in the action.
std::vector<uint8_t> GetUrl(const std::string& url, const std::string& target);
// url, then target, on the stack; `flags` 0x40 names a clip as the target.
std::vector<uint8_t> GetUrl2(uint8_t flags);
}  // namespace actions

}  // namespace swfwriter
