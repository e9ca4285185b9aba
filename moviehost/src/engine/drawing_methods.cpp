// The clips' drawing methods: fills (plain, gradient and bitmap), line
// styles and paths.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "engine/drawing.h"

namespace SWF::engine {

// A colour from a number (0xRRGGBB) and an alpha in percent, as the
// drawing methods take them.
format::Rgba Interpreter::Colour(const Value& rgb, const Value* alpha) {
  const uint32_t n = uint32_t(ToInt32(Num(rgb), version_));
  double a = alpha ? Num(*alpha) : 100;
  if (std::isnan(a)) a = 0;
  return {uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(std::lround(std::clamp(a, 0.0, 100.0) * 2.55))};
}

// beginGradientFill(type, colors, alphas, ratios, matrix): arrays of one
// length (at most 15 stops, as shapes hold), and a matrix either as a box
// {matrixType: "box", x, y, w, h, r}, as a flash.geom.Matrix, or as the
// nine a..i, whose unit square the gradient spans. The type is taken as
// written ("Radial" is none) and a ratio past 0 to 255 spoils the fill, as
// in the player; anything else wrong begins no fill either.
std::optional<format::FillStyle> Interpreter::GradientFill(const std::vector<Value>& args) {
  if (args.size() < 5) return std::nullopt;
  const std::string type = Str(args[0]);
  auto array = [&](const Value& v) -> const ScriptObject* {
    auto* o = std::get_if<ObjectRef>(&v);
    return o && o->obj->IsArray() ? o->obj.get() : nullptr;
  };
  const ScriptObject *colors = array(args[1]), *alphas = array(args[2]), *ratios = array(args[3]);
  auto* matrix = std::get_if<ObjectRef>(&args[4]);
  if ((type != "linear" && type != "radial") || !colors || !alphas || !ratios || !matrix) return std::nullopt;
  const size_t n = colors->Elements().size();
  if (n == 0 || n > 15 || alphas->Elements().size() != n || ratios->Elements().size() != n) return std::nullopt;
  format::FillStyle fill;
  fill.kind = type == "linear" ? format::FillStyle::Kind::Linear : format::FillStyle::Kind::Radial;
  for (size_t i = 0; i < n; ++i) {
    double ratio = Num(ratios->Elements()[i]);
    if (std::isnan(ratio)) ratio = 0;
    if (!(ratio >= 0 && ratio < 256)) return std::nullopt;
    fill.gradient.stops.push_back({uint8_t(ratio), Colour(colors->Elements()[i], &alphas->Elements()[i])});
  }
  const ScriptObject& mo = *matrix->obj;
  auto num = [&](const char* name) {
    const double v = Num(mo.Get(name));
    return std::isfinite(v) ? std::clamp(v, -1e7, 1e7) : 0.0;
  };
  // Pixels in the scripts' matrices, twips in the fill's.
  auto twips = [](format::Matrix m) {
    m.tx *= 20, m.ty *= 20;
    return m;
  };
  if (mo.Kind() == "Matrix") {
    fill.matrix = twips({num("a"), num("b"), num("c"), num("d"), num("tx"), num("ty")});
  } else if (Str(mo.Get("matrixType")) == "box") {
    fill.matrix = twips(GradientBox(num("w"), num("h"), num("r"), num("x"), num("y")));
  } else {
    const double k = 20 / 32768.0;  // the square in twips
    fill.matrix = {num("a") * k, num("b") * k, num("d") * k, num("e") * k, num("g") * 20, num("h") * 20};
  }
  return fill;
}

// The matrix that spans a gradient's square (32768 twips across, centred
// on its origin) over a box of w by h pixels at x, y, turned by r.
format::Matrix Interpreter::GradientBox(double w, double h, double r, double x, double y) {
  constexpr double kSquare = 32768.0 / 20;
  return {w / kSquare * std::cos(r),
          w / kSquare * std::sin(r),
          -h / kSquare * std::sin(r),
          h / kSquare * std::cos(r),
          x + w / 2,
          y + h / 2};
}

// A flash.geom.Matrix as it stands, in pixels; a part the object lacks is
// the identity's, and anything but an object is the identity.
format::Matrix Interpreter::GeomMatrix(const Value& v) {
  auto* m = std::get_if<ObjectRef>(&v);
  if (!m) return {};
  auto num = [&](const char* name, double otherwise) {
    const Value part = m->obj->Get(name);
    const double n = std::holds_alternative<Undefined>(part) ? otherwise : Num(part);
    return std::isfinite(n) ? std::clamp(n, -1e7, 1e7) : 0.0;
  };
  return {num("a", 1), num("b", 0), num("c", 0), num("d", 1), num("tx", 0), num("ty", 0)};
}

// beginBitmapFill(bitmap, matrix, repeat = true, smoothing = false); the
// matrix takes the bitmap's pixels to the clip's, as flash.geom.Matrix.
std::optional<format::FillStyle> Interpreter::BitmapFill(const std::vector<Value>& args) {
  if (args.empty() || !BitmapOf(args[0])) return std::nullopt;
  format::FillStyle fill;
  fill.kind = format::FillStyle::Kind::Bitmap;
  fill.bitmapId = std::get<ObjectRef>(args[0]).obj->BitmapId();
  const format::Matrix m = args.size() > 1 ? GeomMatrix(args[1]) : format::Matrix{};
  fill.matrix = {m.a * 20, m.b * 20, m.c * 20, m.d * 20, m.tx * 20, m.ty * 20};
  fill.repeat = args.size() < 3 || std::holds_alternative<Undefined>(args[2]) || Truthy(args[2]);
  fill.smooth = args.size() > 3 && Truthy(args[3]);
  return fill;
}

void Interpreter::DrawingMethod(Clip& c, const std::string& m, const std::vector<Value>& args) {
  // Pixels to twips; a missing or non-finite coordinate makes the call do nothing.
  auto point = [&](size_t i, format::Point& p) {
    if (i + 1 >= args.size()) return false;
    const double x = Num(args[i]), y = Num(args[i + 1]);
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    p = {int32_t(std::lround(std::clamp(x, -1e7, 1e7) * 20)), int32_t(std::lround(std::clamp(y, -1e7, 1e7) * 20))};
    return true;
  };
  static const char* const kMethods[] = {"beginfill", "begingradientfill", "beginbitmapfill",
                                         "endfill",   "linestyle",         "moveto",
                                         "lineto",    "curveto",           "clear"};
  if (std::find_if(std::begin(kMethods), std::end(kMethods), [&m](const char* k) { return m == k; }) ==
      std::end(kMethods))
    return;
  if (!c.drawing) c.drawing = std::make_unique<Drawing>();
  Drawing& d = *c.drawing;
  format::Point p, q;
  if (m == "beginfill") {
    const bool none = args.empty() || std::holds_alternative<Undefined>(args[0]);
    if (none) {
      d.EndFill();
    } else {
      format::FillStyle fill;
      fill.color = Colour(args[0], args.size() > 1 ? &args[1] : nullptr);
      d.BeginFill(fill);
    }
  } else if (m == "beginbitmapfill") {
    if (auto fill = BitmapFill(args)) d.BeginFill(*fill);
    else d.EndFill();
  } else if (m == "begingradientfill") {
    if (auto fill = GradientFill(args)) d.BeginFill(*fill);
    else d.EndFill();
  } else if (m == "endfill") {
    d.EndFill();
  } else if (m == "linestyle") {
    const double width = args.empty() ? NAN : Num(args[0]);
    if (std::isnan(width)) {
      d.LineStyle(std::nullopt);
    } else {
      format::LineStyle line;
      line.width = uint16_t(std::lround(std::clamp(width, 0.0, 255.0) * 20));
      line.color = Colour(args.size() > 1 ? args[1] : Value(0.0), args.size() > 2 ? &args[2] : nullptr);
      d.LineStyle(line);
    }
  } else if (m == "moveto") {
    if (point(0, p)) d.MoveTo(p);
  } else if (m == "lineto") {
    if (point(0, p)) d.LineTo(p);
  } else if (m == "curveto") {
    if (point(0, q) && point(2, p)) d.CurveTo(q, p);
  } else {
    d.Clear();
  }
  s_.ChargeContent(c);
}

}  // namespace SWF::engine
