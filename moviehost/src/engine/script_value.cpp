/*
 * Converts between the kinds of a script Value, with results that depend on the movie's file
 * version. Before version 7, kinds other than numbers, booleans and strings read as 0, and strings
 * decide truth by their numeric value. From version 7 those kinds read as NaN, and any non-empty
 * string is true. Loose and strict equality, array joining and the memory charge of a value are
 * built on these rules.
 */
#include "engine/script_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/script_object.h"

namespace SWF::engine {

double ToNumber(const Value& v, uint8_t version) {
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (auto* str = std::get_if<std::string>(&v)) {
    char* end = nullptr;
    const double d = std::strtod(str->c_str(), &end);
    // The whole string must parse: "3.5" gives 3.5, "" gives 0, and "3a" gives NaN.
    return end && end != str->c_str() && *end == 0 ? d : (str->empty() ? 0 : NAN);
  }
  return version >= 7 ? NAN : 0;
}

std::string ToString(const Value& v) {
  if (auto* str = std::get_if<std::string>(&v)) return *str;
  if (auto* d = std::get_if<double>(&v)) {
    if (std::isnan(*d)) return "NaN";
    char buf[32];
    // Whole numbers below 1e15 print without a fraction (42 gives "42"); the rest use 15
    // significant digits (0.1 gives "0.1").
    if (*d == std::floor(*d) && std::fabs(*d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", *d);
    else std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (std::holds_alternative<Null>(v)) return "null";
  // Every clip reference prints as "_level0", whichever clip it is.
  if (std::holds_alternative<ClipRef>(v)) return "_level0";
  if (std::holds_alternative<Builtin>(v)) return "[object Object]";
  if (std::holds_alternative<FunctionRef>(v)) return "[type Function]";
  // Arrays print their elements joined by commas; every other object prints "[object Object]".
  if (auto* o = std::get_if<ObjectRef>(&v)) return o->obj->IsArray() ? Join(*o->obj, ",") : "[object Object]";
  return "";
}

bool ToBoolean(const Value& v, uint8_t version) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (std::holds_alternative<ClipRef>(v) || std::holds_alternative<Builtin>(v) ||
      std::holds_alternative<FunctionRef>(v) || std::holds_alternative<ObjectRef>(v))
    return true;
  // Example: before version 7, "0" and "" are false and "2" is true; from version 7, "0" is true
  // because it is not empty.
  if (auto* str = std::get_if<std::string>(&v)) return version >= 7 ? !str->empty() : ToNumber(v, version) != 0;
  const double d = ToNumber(v, version);
  // Undefined and null become 0 or NaN through ToNumber, so both are false under either version.
  return d != 0 && !std::isnan(d);
}

bool LooseEquals(const Value& a, const Value& b, uint8_t version) {
  // For the same kind, references compare by identity, strings by content, and numbers and
  // booleans by value. Undefined equals undefined, and null equals null.
  if (a.index() == b.index()) {
    if (auto* x = std::get_if<ClipRef>(&a)) return x->serial == std::get<ClipRef>(b).serial;
    if (auto* x = std::get_if<Builtin>(&a)) return x->name == std::get<Builtin>(b).name;
    if (auto* x = std::get_if<FunctionRef>(&a)) return x->fn == std::get<FunctionRef>(b).fn;
    if (auto* x = std::get_if<ObjectRef>(&a)) return x->obj == std::get<ObjectRef>(b).obj;
    if (std::holds_alternative<std::string>(a)) return std::get<std::string>(a) == std::get<std::string>(b);
    if (std::holds_alternative<Undefined>(a) || std::holds_alternative<Null>(a)) return true;
    return ToNumber(a, version) == ToNumber(b, version);
  }
  const bool aNone = std::holds_alternative<Undefined>(a) || std::holds_alternative<Null>(a);
  const bool bNone = std::holds_alternative<Undefined>(b) || std::holds_alternative<Null>(b);
  // Across kinds, undefined and null equal each other and nothing else.
  if (aNone || bNone) return aNone && bNone;
  // Any other mix compares as numbers: "1" == true gives 1 == 1.
  return ToNumber(a, version) == ToNumber(b, version);
}

bool StrictEquals(const Value& a, const Value& b, uint8_t version) {
  // Kinds must match first, so "1" and 1 are loosely equal but not strictly.
  return a.index() == b.index() && LooseEquals(a, b, version);
}

std::string Join(const ScriptObject& array, const std::string& separator) {
  // Arrays nested in themselves, or very deep, stop there rather than
  // recursing without end.
  static thread_local int depth = 0;
  std::string out;
  // Past 16 nested joins the inner array contributes an empty string, which also ends cycles that
  // run through other arrays.
  if (depth >= 16) return out;
  ++depth;
  const auto& items = array.Elements();
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    // An element that is the array itself leaves an empty field: [1, itself, 2] joins as "1,,2".
    if (auto* o = std::get_if<ObjectRef>(&items[i]); o && o->obj.get() == &array) continue;
    out += ToString(items[i]);
  }
  --depth;
  return out;
}

int32_t ToInt32(const Value& v, uint8_t version) {
  const double d = ToNumber(v, version);
  // fmod keeps the remainder below 2^32 with the sign of d, and the narrowing then wraps it into
  // 32 bits: 4294967297 gives 1, 3e9 gives -1294967296. NaN and infinities give 0.
  return std::isfinite(d) ? int32_t(int64_t(std::fmod(d, 4294967296.0))) : 0;
}

size_t Bytes(const Value& v) {
  // A string is charged its slot plus one byte per character.
  if (const auto* str = std::get_if<std::string>(&v)) return sizeof(Value) + str->size();
  if (const auto* f = std::get_if<FunctionRef>(&v)) {
    // Charged for every place it is stored: a bound on copies as well.
    size_t bytes = sizeof(Value) + sizeof(ScriptFunction) + f->fn->body.size();
    // Each parameter costs its pair plus the characters of its name.
    for (const auto& p : f->fn->params) bytes += sizeof p + p.second.size();
    return bytes;
  }
  // Every other kind costs just its slot; an object's contents are charged by the object itself.
  return sizeof(Value);
}

}  // namespace SWF::engine
