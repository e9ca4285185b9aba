// The built-in globals: Math, Selection, the classes `new` makes (Object,
// Array, Date, flash.geom, Color, TextFormat, the filters), and the methods
// of their objects.
#include "engine/interpreter.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/color_object.h"
#include "engine/script_filters.h"
#include "engine/text_format_object.h"

namespace SWF::engine {

// new Color(target): setRGB, getRGB, setTransform and getTransform work on
// the target clip's colour transform.
Value Interpreter::MakeColor(const std::vector<Value>& args) {
  // The Color object keeps only its target's serial, and CallColorMethod looks the clip up on each
  // call.
  auto o = MakeObject("Color");
  Clip* target = nullptr;
  if (!args.empty()) {
    target = ClipOf(args[0]);
    // A string names a clip by path from the current target.
    if (!target && std::holds_alternative<std::string>(args[0])) target = Resolve(Str(args[0]), Target());
  }
  // Serial 0 means no target; every method then returns undefined.
  o->SetClipSerial(target ? target->serial : 0);
  return ObjectRef{o};
}

Value Interpreter::CallColorMethod(const ScriptObject& o, const std::string& m, const std::vector<Value>& args) {
  // A target that has left the stage is not found, and the method returns undefined.
  Clip* c = o.ClipSerial() ? stage_.Find(o.ClipSerial()) : nullptr;
  if (!c) return Undefined{};
  format::ColorTransform& t = c->colorTransform;
  if (m == "setrgb" && !args.empty()) {
    const format::Rgba rgb = FromRgb(args[0]);
    // The colour multipliers go to 0 and the colour into the offsets, so the clip shows one flat
    // colour; alpha is left as it was.
    t.rm = t.gm = t.bm = 0;
    t.ra = rgb.r, t.ga = rgb.g, t.ba = rgb.b;
    c->scripted = true;
  } else if (m == "getrgb") {
    // Packs the low 8 bits of each offset as 0xRRGGBB: offsets 255, 128 and 0 give 16744448.
    return double(uint32_t(t.ra & 0xFF) << 16 | uint32_t(t.ga & 0xFF) << 8 | uint32_t(t.ba & 0xFF));
  } else if (m == "settransform" && !args.empty()) {
    // An argument that is not an object changes nothing, though the clip is still marked scripted.
    if (const auto* from = std::get_if<ObjectRef>(&args[0])) ApplyTransformObject(*from->obj, t, version_);
    c->scripted = true;
  } else if (m == "gettransform") {
    auto out = MakeObject("Object");
    FillTransformObject(*out, t);
    return ObjectRef{out};
  }
  return Undefined{};
}

uint32_t Interpreter::Random() {
  // A xorshift state per thread with a fixed seed, so each thread's sequence repeats from run to
  // run.
  static thread_local uint32_t x = 2463534242u;
  x ^= x << 13, x ^= x >> 17, x ^= x << 5;
  return x;
}

Value Interpreter::CallMath(const std::string& m, const std::vector<Value>& args) {
  // A missing argument reads as NaN.
  auto arg = [&](size_t i) { return i < args.size() ? Num(args[i]) : NAN; };
  if (m == "floor") return std::floor(arg(0));
  if (m == "ceil") return std::ceil(arg(0));
  // Halves round up: -2.5 gives -2, where std::round would give -3.
  if (m == "round") return std::floor(arg(0) + 0.5);
  if (m == "abs") return std::fabs(arg(0));
  if (m == "sqrt") return std::sqrt(arg(0));
  if (m == "sin") return std::sin(arg(0));
  if (m == "cos") return std::cos(arg(0));
  if (m == "atan2") return std::atan2(arg(0), arg(1));
  if (m == "min") return std::min(arg(0), arg(1));
  if (m == "max") return std::max(arg(0), arg(1));
  // Dividing by 2^32 keeps the result below 1; xorshift never yields 0 from a nonzero state, so it
  // is above 0.
  if (m == "random") return Random() / 4294967296.0;
  return Undefined{};
}

// Selection.setFocus(clip or path) and getFocus(). A clip takes the focus
// when it can have it: a button, a text field, or a clip whose
// focusEnabled is set; null or undefined takes the focus away.
Value Interpreter::CallSelection(const std::string& m, const std::vector<Value>& args) {
  if (m == "getfocus") {
    const Clip* f = stage_.Focus();
    return f ? Value(TargetPath(*f)) : Value(Null{});
  }
  if (m != "setfocus") return Undefined{};
  const Value target = args.empty() ? Value(Undefined{}) : args[0];
  if (std::holds_alternative<Undefined>(target) || std::holds_alternative<Null>(target)) {
    stage_.SetFocus(nullptr);
    return true;
  }
  Clip* c = ClipOf(target);
  if (!c)
    if (const auto* path = std::get_if<std::string>(&target)) c = Resolve(*path, Target());
  const bool button = c && c->character && std::holds_alternative<ButtonCharacter>(*c->character);
  // A clip without a parent, the root, never takes the focus; focusEnabled counts through its
  // truthiness.
  if (!c || !c->parent || !(button || c->field || Truthy(Property(*c, "focusEnabled")))) return false;
  stage_.SetFocus(c);
  return true;
}

// "_level0.a.b", the way getFocus names a clip.
std::string Interpreter::TargetPath(const Clip& c) {
  // Recurses up to the root, which is named "_level0" whatever level it loaded into.
  return c.parent ? TargetPath(*c.parent) + "." + c.name : std::string("_level0");
}

Value Interpreter::MathConstant(const std::string& name) {
  static const std::pair<const char*, double> kConstants[] = {
      {"PI", kPi}, {"E", 2.718281828459045}, {"SQRT2", 1.4142135623730951}, {"LN2", 0.6931471805599453}};
  for (const auto& [n, v] : kConstants)
    if (name == n) return v;
  return Undefined{};
}

bool Interpreter::IsGlobalClass(const std::string& name) {
  // All begin with a capital but the flash package: most names are let
  // through at the first letter.
  if (name.empty() || (!std::isupper(static_cast<unsigned char>(name[0])) && name[0] != 'f')) return false;
  return name == "Math" || name == "Object" || name == "Array" || name == "flash" || name == "MovieClipLoader" ||
         name == "Date" || name == "TextFormat" || name == "Color" || name == "Selection";
}

// `new`: a script's function runs on a new object whose prototype is the
// function's; the built-in classes make theirs from the arguments.
Value Interpreter::Construct(const Value& ctor, const std::vector<Value>& args) {
  if (auto* f = std::get_if<FunctionRef>(&ctor)) {
    const Value proto = FunctionProperties(*f)->Get("prototype");
    auto* p = std::get_if<ObjectRef>(&proto);
    // The new object takes the function's prototype property when that is an object, otherwise
    // nullptr.
    const Value made = ObjectRef{MakeObject("Object", p ? p->obj : nullptr)};
    const Value returned = Invoke(ctor, made, args);
    // A constructor that returns an object replaces the made one; any other return value is
    // dropped.
    return std::holds_alternative<ObjectRef>(returned) ? returned : made;
  }
  const auto* b = std::get_if<Builtin>(&ctor);
  if (!b) return Undefined{};
  // Unlike Math's helper, a missing argument here takes the default the caller passes.
  auto arg = [&](size_t i, double otherwise) { return i < args.size() ? Num(args[i]) : otherwise; };
  if (b->name == "Object") return ObjectRef{MakeObject("Object")};
  if (b->name == "Array") {
    auto a = MakeObject("Array");
    // One number is a length; anything else is the elements.
    if (args.size() == 1 && std::holds_alternative<double>(args[0])) {
      const double n = Num(args[0]);
      // A negative, too large or NaN length leaves the array empty; a string like "3" becomes one
      // element instead.
      if (n >= 0 && n <= double(ScriptObject::kMaxLength)) a->Resize(size_t(n));
    } else {
      for (const auto& v : args) a->Append(v);
    }
    return ObjectRef{a};
  }
  // Each listed field takes the argument at its position or its default: new Point(5) gives x = 5,
  // y = 0.
  auto fields = [&](const char* kind, std::initializer_list<std::pair<const char*, double>> names) {
    auto o = MakeObject(kind);
    size_t i = 0;
    for (const auto& [name, otherwise] : names) o->Set(name, arg(i++, otherwise));
    return Value(ObjectRef{o});
  };
  if (b->name == "flash.geom.Matrix")
    return fields("Matrix", {{"a", 1}, {"b", 0}, {"c", 0}, {"d", 1}, {"tx", 0}, {"ty", 0}});
  if (b->name == "flash.geom.Point") return fields("Point", {{"x", 0}, {"y", 0}});
  if (b->name == "flash.geom.Rectangle") return fields("Rectangle", {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 0}});
  if (b->name == "flash.geom.ColorTransform")
    return fields("ColorTransform", {{"redMultiplier", 1},
                                     {"greenMultiplier", 1},
                                     {"blueMultiplier", 1},
                                     {"alphaMultiplier", 1},
                                     {"redOffset", 0},
                                     {"greenOffset", 0},
                                     {"blueOffset", 0},
                                     {"alphaOffset", 0}});
  if (b->name == "flash.display.BitmapData") return MakeBitmapData(args);
  if (b->name == "TextFormat") {
    auto o = MakeObject("TextFormat");
    InitTextFormatObject(*o, args);
    return ObjectRef{o};
  }
  if (b->name == "Color") return MakeColor(args);
  // substr(14) drops the "flash.filters." prefix, leaving the class name, e.g. "BlurFilter".
  if (b->name.rfind("flash.filters.", 0) == 0)
    return MakeFilter(b->name.substr(14), args, Maker(), [this](const Value& v) { return Num(v); });
  if (b->name == "MovieClipLoader") return ObjectRef{MakeObject("MovieClipLoader")};
  if (b->name == "Date" && !args.empty()) {
    // Only a date from its time in milliseconds: the player's clock is no input here.
    auto date = MakeObject("Date");
    // Fractions of a millisecond are cut toward zero; new Date() with no arguments gives
    // undefined.
    date->SetTime(std::trunc(Num(args[0])));
    return ObjectRef{date};
  }
  return Undefined{};
}

Value Interpreter::CallObjectMethod(ScriptObject& o, const std::string& m, const std::vector<Value>& args) {
  // An object whose bitmap the stage still holds takes bitmap methods; otherwise it falls through
  // to the checks below.
  if (o.BitmapId())
    if (Bitmap* b = stage_.ScriptBitmap(o.BitmapId())) return CallBitmapMethod(o, *b, m, args);
  if (o.IsArray()) {
    if (m == "push") {
      for (const auto& v : args) o.Append(v);
      return double(o.Elements().size());
    }
    if (m == "pop") return o.RemoveLast();
    // A missing or undefined separator joins with a comma.
    if (m == "join") return Join(o, args.empty() || std::holds_alternative<Undefined>(args[0]) ? "," : Str(args[0]));
    if (m == "tostring") return Join(o, ",");
  }
  if (o.Kind() == "Matrix") return CallMatrixMethod(o, m, args);
  if (o.Kind() == "Color") return CallColorMethod(o, m, args);
  // Any other object answers toString this way; other unknown methods give undefined.
  if (m == "tostring") return std::string("[object Object]");
  return Undefined{};
}

// flash.geom.Matrix: the transforms a script composes a fill's matrix
// with, each applied after what the matrix does already.
Value Interpreter::CallMatrixMethod(ScriptObject& o, const std::string& m, const std::vector<Value>& args) {
  auto get = [&](const char* n) { return Num(o.Get(n)); };
  auto arg = [&](size_t i) { return i < args.size() ? Num(args[i]) : NAN; };
  // The six fields are read again on each call, so changes the script made to them count.
  format::Matrix mat{get("a"), get("b"), get("c"), get("d"), get("tx"), get("ty")};
  // by starts as the default matrix, the identity that identity() also assigns.
  format::Matrix by;
  if (m == "rotate") {
    const double r = arg(0);
    by = {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
  } else if (m == "translate") {
    by.tx = arg(0), by.ty = arg(1);
  } else if (m == "scale") {
    by.a = arg(0), by.d = arg(1);
  } else if (m == "identity") {
    mat = format::Matrix{};
  } else if (m == "creategradientbox") {
    // Replaces what the matrix held: (width, height, rotation = 0, tx = 0, ty = 0).
    auto opt = [&](size_t i) { return i < args.size() ? Num(args[i]) : 0.0; };
    // GradientBox builds the whole matrix; by stays the identity, so the product below leaves it
    // as built.
    mat = GradientBox(arg(0), arg(1), opt(2), opt(3), opt(4));
  } else if (m == "clone") {
    // Returns a new Matrix with the same six values and leaves o unchanged.
    return Construct(Builtin{"flash.geom.Matrix"}, {mat.a, mat.b, mat.c, mat.d, mat.tx, mat.ty});
  } else {
    return Undefined{};
  }
  // by on the left is applied after mat: translate(10, 0) on a matrix scaled by 2 gives tx = 10,
  // not 20.
  mat = by * mat;
  const std::pair<const char*, double> parts[] = {{"a", mat.a}, {"b", mat.b},   {"c", mat.c},
                                                  {"d", mat.d}, {"tx", mat.tx}, {"ty", mat.ty}};
  // The result is written back into the object's six fields, so the method changes o in place.
  for (const auto& [n, v] : parts) o.Set(n, v);
  return Undefined{};
}

}  // namespace SWF::engine
