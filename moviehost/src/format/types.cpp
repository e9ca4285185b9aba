#include "format/types.h"

#include <algorithm>

namespace SWF::format {
namespace {

uint8_t Channel(int32_t c, int32_t mult, int32_t add) { return uint8_t(std::clamp(c * mult / 256 + add, 0, 255)); }

}  // namespace

Rgba ColorTransform::Apply(Rgba c) const {
  return {Channel(c.r, rm, ra), Channel(c.g, gm, ga), Channel(c.b, bm, ba), Channel(c.a, am, aa)};
}

ColorTransform ColorTransform::operator*(const ColorTransform& in) const {
  // Multipliers and offsets chain as 8.8 fixed point; the clamp of the inner
  // step is lost, which is how nested transforms behave in practice.
  auto mul = [](int32_t outer, int32_t inner) { return int32_t(int64_t(outer) * inner / 256); };
  auto add = [](int32_t outerMult, int32_t innerAdd, int32_t outerAdd) {
    return int32_t(std::clamp<int64_t>(int64_t(innerAdd) * outerMult / 256 + outerAdd, -65536, 65536));
  };
  ColorTransform t;
  t.rm = std::clamp(mul(rm, in.rm), -65536, 65536);
  t.gm = std::clamp(mul(gm, in.gm), -65536, 65536);
  t.bm = std::clamp(mul(bm, in.bm), -65536, 65536);
  t.am = std::clamp(mul(am, in.am), -65536, 65536);
  t.ra = add(rm, in.ra, ra);
  t.ga = add(gm, in.ga, ga);
  t.ba = add(bm, in.ba, ba);
  t.aa = add(am, in.aa, aa);
  return t;
}

}  // namespace SWF::format
