/*
 * Copies a clip's colour transform to and from a script object, using one table that pairs each
 * script field with a transform member and a scale. Multipliers convert between percent and
 * 256ths, and offsets pass through unchanged.
 */
#include "engine/color_object.h"

#include <algorithm>
#include <cmath>

namespace SWF::engine {
namespace {

struct Part {
  const char* name;
  int32_t format::ColorTransform::*field;
  double scale;  // from the script's number to the clip's
};
// A 50 percent multiplier stores int32(128.0) = 128, and reading it back gives 128 / 2.56 = 50.
constexpr Part kParts[] = {{"ra", &format::ColorTransform::rm, 2.56}, {"ga", &format::ColorTransform::gm, 2.56},
                           {"ba", &format::ColorTransform::bm, 2.56}, {"aa", &format::ColorTransform::am, 2.56},
                           {"rb", &format::ColorTransform::ra, 1},    {"gb", &format::ColorTransform::ga, 1},
                           {"bb", &format::ColorTransform::ba, 1},    {"ab", &format::ColorTransform::aa, 1}};

}  // namespace

void ApplyTransformObject(const ScriptObject& o, format::ColorTransform& t, uint8_t version) {
  for (const Part& p : kParts) {
    const Value v = o.Get(p.name);
    const double n = ToNumber(v, version);
    // Parts that are undefined or not finite leave the field as it was. The clamp keeps the cast
    // in range.
    if (!std::holds_alternative<Undefined>(v) && std::isfinite(n))
      t.*p.field = int32_t(std::clamp(n * p.scale, -65536.0, 65536.0));
  }
}

void FillTransformObject(ScriptObject& o, const format::ColorTransform& t) {
  for (const Part& p : kParts) o.Set(p.name, t.*p.field / p.scale);
}

}  // namespace SWF::engine
