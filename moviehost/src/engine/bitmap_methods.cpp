// BitmapData: making one, loading an exported bitmap, its methods, and
// attaching one to a clip.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/bitmap_ops.h"
#include "engine/bitmap_shape.h"
#include "engine/drawing.h"

namespace SWF::engine {

// A 0xAARRGGBB colour as the stage's bitmaps hold it: premultiplied, and
// opaque in a bitmap without transparency.
uint32_t Interpreter::Premultiplied(uint32_t argb, bool transparent) {
  const uint32_t a = transparent ? argb >> 24 : 255;
  auto ch = [a](uint32_t c) { return (c * a + 127) / 255; };
  return a << 24 | ch(argb >> 16 & 0xFF) << 16 | ch(argb >> 8 & 0xFF) << 8 | ch(argb & 0xFF);
}

uint32_t Interpreter::Straight(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto ch = [a](uint32_t c) { return std::min(255u, (c * 255 + a / 2) / a); };
  return a << 24 | ch(p >> 16 & 0xFF) << 16 | ch(p >> 8 & 0xFF) << 8 | ch(p & 0xFF);
}

// new BitmapData(width, height, transparent = true, fill = 0xFFFFFFFF):
// sides from 1 to 2880; its pixels are charged to the scripts' memory for
// as long as the movie plays.
Value Interpreter::MakeBitmapData(const std::vector<Value>& args) {
  const double w = args.size() > 0 ? Num(args[0]) : NAN, h = args.size() > 1 ? Num(args[1]) : NAN;
  if (!(w >= 1 && w <= kMaxBitmapSide && h >= 1 && h <= kMaxBitmapSide)) return Undefined{};
  const bool transparent = args.size() < 3 || Truthy(args[2]);
  const uint32_t fill = args.size() > 3 ? uint32_t(Int32(args[3])) : 0xFFFFFFFFu;
  const size_t bytes = size_t(w) * size_t(h) * 4;
  memory_.Charge(bytes);
  s_.stored_ += bytes;
  const uint16_t id = stage_.AddScriptBitmap(int(w), int(h), Premultiplied(fill, transparent));
  if (!id) return Undefined{};
  auto o = MakeObject("BitmapData");
  o->SetBitmapId(id);
  o->Set("width", double(int(w)));
  o->Set("height", double(int(h)));
  o->Set("transparent", transparent);
  o->Set("rectangle", Construct(Builtin{"flash.geom.Rectangle"}, {0.0, 0.0, double(int(w)), double(int(h))}));
  return ObjectRef{o};
}

// BitmapData.loadBitmap(name): a copy of the bitmap the movie exports
// under that name.
Value Interpreter::LoadBitmap(const std::string& name) {
  Clip* c = Target();
  if (!c) return Undefined{};
  const auto& exports = c->movie->exports;
  auto it = exports.find(name);
  const Bitmap* from = it == exports.end() ? nullptr : Stage::MovieBitmap(*c->movie, it->second);
  if (!from || from->pixels.empty()) return Undefined{};
  const Value made = MakeBitmapData({double(from->width), double(from->height), true, 0.0});
  if (Bitmap* to = BitmapOf(made)) to->pixels = from->pixels;
  return made;
}

Bitmap* Interpreter::BitmapOf(const Value& v) {
  auto* o = std::get_if<ObjectRef>(&v);
  return o && o->obj->BitmapId() ? stage_.ScriptBitmap(o->obj->BitmapId()) : nullptr;
}

// A rectangle object's x, y, width and height, cut to the bitmap: false
// when nothing of it is left.
bool Interpreter::Area(const Value& rect, const Bitmap& b, int& x0, int& y0, int& x1, int& y1) {
  auto* o = std::get_if<ObjectRef>(&rect);
  if (!o) return false;
  const double x = Num(o->obj->Get("x")), y = Num(o->obj->Get("y"));
  const double w = Num(o->obj->Get("width")), h = Num(o->obj->Get("height"));
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return false;
  x0 = int(std::clamp(x, 0.0, double(b.width))), y0 = int(std::clamp(y, 0.0, double(b.height)));
  x1 = int(std::clamp(x + w, 0.0, double(b.width))), y1 = int(std::clamp(y + h, 0.0, double(b.height)));
  return x0 < x1 && y0 < y1;
}

// A point object's x and y; false unless both are finite.
bool Interpreter::Where(const Value& point, double& x, double& y) {
  auto* o = std::get_if<ObjectRef>(&point);
  if (!o) return false;
  x = Num(o->obj->Get("x")), y = Num(o->obj->Get("y"));
  return std::isfinite(x) && std::isfinite(y);
}

Value Interpreter::CallBitmapMethod(ScriptObject& o, Bitmap& b, const std::string& m, const std::vector<Value>& args) {
  const bool transparent = Truthy(o.Get("transparent"));
  auto num = [&](size_t i) { return i < args.size() ? Num(args[i]) : NAN; };
  auto pixel = [&](double x, double y) -> uint32_t* {
    if (!(x >= 0 && x < b.width && y >= 0 && y < b.height)) return nullptr;
    return &b.pixels[size_t(y) * b.width + size_t(x)];
  };
  auto colour = [&](size_t i) { return i < args.size() ? uint32_t(Int32(args[i])) : 0u; };
  if (m == "clone") {
    const Value copy = MakeBitmapData({double(b.width), double(b.height), transparent, 0.0});
    if (Bitmap* to = BitmapOf(copy)) to->pixels = b.pixels;
    return copy;
  }
  if (m == "dispose") {
    // Its pixels go; what showed it shows nothing.
    b.pixels.clear();
    b.width = b.height = 0;
    o.Set("width", -1.0);
    o.Set("height", -1.0);
    return Undefined{};
  }
  if (m == "fillrect" && args.size() >= 2) {
    int x0, y0, x1, y1;
    if (!Area(args[0], b, x0, y0, x1, y1)) return Undefined{};
    const uint32_t p = Premultiplied(colour(1), transparent);
    for (int y = y0; y < y1; ++y) std::fill_n(&b.pixels[size_t(y) * b.width + x0], x1 - x0, p);
  } else if (m == "setpixel") {
    // The colour only: the pixel keeps its alpha.
    if (uint32_t* p = pixel(num(0), num(1)))
      *p = Premultiplied((Straight(*p) & 0xFF000000u) | (colour(2) & 0xFFFFFF), transparent);
  } else if (m == "setpixel32") {
    if (uint32_t* p = pixel(num(0), num(1))) *p = Premultiplied(colour(2), transparent);
  } else if (m == "getpixel") {
    const uint32_t* p = pixel(num(0), num(1));
    return p ? double(Straight(*p) & 0xFFFFFF) : 0.0;
  } else if (m == "getpixel32") {
    const uint32_t* p = pixel(num(0), num(1));
    return p ? double(int32_t(Straight(*p))) : 0.0;
  } else if (m == "draw" && !args.empty()) {
    DrawOnto(b, args);
  } else if (m == "copypixels" && args.size() >= 3) {
    // copyPixels(source, sourceRect, destPoint, alphaBitmap, alphaPoint,
    // mergeAlpha), cut to both bitmaps.
    const Bitmap* from = BitmapOf(args[0]);
    int x0, y0, x1, y1;
    double dx, dy;
    if (!from || !Where(args[2], dx, dy) || !Area(args[1], *from, x0, y0, x1, y1)) return Undefined{};
    CopyOptions options;
    options.transparent = transparent;
    options.merge = args.size() > 5 && Truthy(args[5]);
    double ax = 0, ay = 0;
    if (args.size() > 3 && (options.alpha = BitmapOf(args[3])) && args.size() > 4) Where(args[4], ax, ay);
    auto clamp = [](double v) { return int(std::clamp(std::floor(v), -1e6, 1e6)); };
    options.alphaX = clamp(ax), options.alphaY = clamp(ay);
    CopyPixels(*from, x0, y0, x1, y1, b, clamp(dx), clamp(dy), options);
  }
  return Undefined{};
}

// draw(source, matrix, colorTransform, blendMode, clipRect): a clip as it
// is in itself (its own transform, colour transform and visibility left
// out), or another bitmap, drawn over the pixels, through the matrix
// (pixels, as flash.geom.Matrix), inside the rectangle. Costs steps by the
// pixels.
void Interpreter::DrawOnto(Bitmap& b, const std::vector<Value>& args) {
  Clip* source = ClipOf(args[0]);
  // Another bitmap is drawn as a clip showing it would be.
  Clip picture;
  if (const Bitmap* other = BitmapOf(args[0]); other && other != &b && !other->pixels.empty()) {
    picture.drawing = std::make_unique<Drawing>();
    DrawBitmapRect(*picture.drawing, std::get<ObjectRef>(args[0]).obj->BitmapId(), other->width, other->height, false);
    source = &picture;
  }
  if (!source || !stage_.Budget().Spend(1 + b.pixels.size() / 4096)) return;
  const format::Matrix m = args.size() > 1 ? GeomMatrix(args[1]) : format::Matrix{};
  format::ColorTransform cx;
  if (args.size() > 2)
    if (auto* o = std::get_if<ObjectRef>(&args[2])) {
      auto part = [&](const char* name, double otherwise, double scale) {
        const Value v = o->obj->Get(name);
        const double n = std::holds_alternative<Undefined>(v) ? otherwise : Num(v);
        return int32_t(std::isfinite(n) ? std::clamp(n * scale, -1e6, 1e6) : 0.0);
      };
      cx = {part("redMultiplier", 1, 256),   part("greenMultiplier", 1, 256), part("blueMultiplier", 1, 256),
            part("alphaMultiplier", 1, 256), part("redOffset", 0, 1),         part("greenOffset", 0, 1),
            part("blueOffset", 0, 1),        part("alphaOffset", 0, 1)};
    }
  std::optional<format::Rect> area;
  int x0, y0, x1, y1;
  if (args.size() > 4 && std::holds_alternative<ObjectRef>(args[4])) {
    if (!Area(args[4], b, x0, y0, x1, y1)) return;
    area = format::Rect{x0, x1, y0, y1};
  }
  constexpr double k = 1.0 / 20;  // the clip's twips to pixels
  stage_.PaintClip(*source, b, m * format::Matrix{k, 0, 0, k, 0, 0}, cx, area);
}

// attachBitmap(bitmap, depth, snapping, smoothing): a clip at that depth
// showing the bitmap at its own size; later changes to the bitmap show.
Value Interpreter::AttachBitmap(Clip& parent, const std::vector<Value>& args) {
  const Bitmap* b = BitmapOf(args[0]);
  const double depth = Num(args[1]);
  if (!b || !std::isfinite(depth)) return Undefined{};
  memory_.CheckRoom(kMadeClipBytes);
  Clip* made = stage_.CreateEmptyClip(parent, "", StageDepth(depth));
  if (!made) return Undefined{};
  s_.ChargeMadeClip(*made);
  made->drawing = std::make_unique<Drawing>();
  DrawBitmapRect(*made->drawing, std::get<ObjectRef>(args[0]).obj->BitmapId(), b->width, b->height,
                 args.size() > 3 && Truthy(args[3]));
  s_.ChargeContent(*made);
  return Undefined{};
}

}  // namespace SWF::engine
