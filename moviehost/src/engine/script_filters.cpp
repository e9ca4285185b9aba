/*
 * Converts between the filter objects scripts see and the format's filter list. MakeFilter builds
 * a BlurFilter or ColorMatrixFilter object from constructor arguments, FiltersOf reads such
 * objects into format::Filter values, and FilterArray turns a clip's filters into new objects, so
 * a script never holds an object the clip uses. BlurAmount and Passes apply the same ranges both
 * ways.
 */
#include "engine/script_filters.h"

#include <algorithm>
#include <cmath>

namespace SWF::engine {
namespace {

// The highest quality, as a pass count, that a blur keeps.
constexpr unsigned kMaxPasses = 15;
constexpr double kMaxBlur = 255;

// Blur amounts as the player keeps them: 0 to 255 pixels, NaN as 0.
double BlurAmount(double v) { return std::isfinite(v) ? std::clamp(v, 0.0, kMaxBlur) : (v > 0 ? kMaxBlur : 0.0); }

// Clamps, then truncates: 2.7 gives 2, 40 gives 15; NaN and both infinities give 0.
unsigned Passes(double v) { return std::isfinite(v) ? unsigned(std::clamp(v, 0.0, double(kMaxPasses))) : 0; }

// Copies the twenty floats into a new script array as doubles.
std::shared_ptr<ScriptObject> MatrixArray(const float (&m)[20], const MakeScriptObject& make) {
  auto array = make("Array");
  for (float v : m) array->Append(double(v));
  return array;
}

}  // namespace

bool IsFilterClass(const std::string& name) { return name == "BlurFilter" || name == "ColorMatrixFilter"; }

Value MakeFilter(const std::string& name, const std::vector<Value>& args, const MakeScriptObject& make,
                 const NumberOf& num) {
  auto arg = [&](size_t i, double otherwise) {
    // An argument passed as undefined takes the default, as a missing one does.
    return i < args.size() && !std::holds_alternative<Undefined>(args[i]) ? num(args[i]) : otherwise;
  };
  auto o = make(name);
  if (name == "BlurFilter") {
    o->Set("blurX", BlurAmount(arg(0, 4)));
    o->Set("blurY", BlurAmount(arg(1, 4)));
    o->Set("quality", double(Passes(arg(2, 1))));
  } else {
    // A fresh format::Filter supplies the default matrix.
    format::Filter identity;
    identity.kind = format::Filter::Kind::ColorMatrix;
    // Any object is kept as given and checked only when FiltersOf reads it; anything else gets the
    // default matrix.
    const bool given = !args.empty() && std::holds_alternative<ObjectRef>(args[0]);
    o->Set("matrix", given ? args[0] : Value(ObjectRef{MatrixArray(identity.matrix, make)}));
  }
  return ObjectRef{o};
}

format::FilterList FiltersOf(const Value& array, const NumberOf& num) {
  format::FilterList out;
  const auto* list = std::get_if<ObjectRef>(&array);
  if (!list || !list->obj->IsArray()) return out;
  for (const Value& item : list->obj->Elements()) {
    const auto* o = std::get_if<ObjectRef>(&item);
    // Items that are not objects are skipped, as are objects of other classes below.
    if (!o) continue;
    const ScriptObject& f = *o->obj;
    format::Filter filter;
    if (f.Kind() == "BlurFilter") {
      filter.kind = format::Filter::Kind::Blur;
      filter.blurX = BlurAmount(num(f.Get("blurX")));
      filter.blurY = BlurAmount(num(f.Get("blurY")));
      filter.passes = Passes(num(f.Get("quality")));
    } else if (f.Kind() == "ColorMatrixFilter") {
      // Twenty numbers, row by row; a missing one counts as 0.
      filter.kind = format::Filter::Kind::ColorMatrix;
      const Value m = f.Get("matrix");
      const auto* values = std::get_if<ObjectRef>(&m);
      // Entries past the twentieth are ignored.
      for (size_t i = 0; i < 20; ++i) {
        const bool has = values && i < values->obj->Elements().size();
        const double v = has ? num(values->obj->Elements()[i]) : 0;
        // Non-finite entries become 0; the rest are clamped to ±1e6 before narrowing to float.
        filter.matrix[i] = std::isfinite(v) ? float(std::clamp(v, -1e6, 1e6)) : 0.0f;
      }
    } else {
      continue;
    }
    out.push_back(filter);
  }
  return out;
}

Value FilterArray(const format::FilterList& filters, const MakeScriptObject& make) {
  auto array = make("Array");
  for (const auto& f : filters) {
    // FiltersOf makes only Blur and ColorMatrix, so assigning this array back drops filters of
    // kind Other.
    if (f.kind == format::Filter::Kind::Other) continue;
    auto o = make(f.kind == format::Filter::Kind::Blur ? "BlurFilter" : "ColorMatrixFilter");
    if (f.kind == format::Filter::Kind::Blur) {
      o->Set("blurX", f.blurX);
      o->Set("blurY", f.blurY);
      o->Set("quality", double(f.passes));
    } else {
      o->Set("matrix", ObjectRef{MatrixArray(f.matrix, make)});
    }
    array->Append(ObjectRef{o});
  }
  return ObjectRef{array};
}

}  // namespace SWF::engine
