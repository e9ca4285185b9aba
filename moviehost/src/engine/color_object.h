// The transforms Color objects read and write on a clip, as scripts write
// them: multipliers in percent (ra, ga, ba, aa) and offsets (rb, gb, bb, ab).
// The clip keeps multipliers in 256ths, cut to whole ones as the player does.
#pragma once

#include "engine/script_object.h"
#include "format/types.h"

namespace SWF::engine {

// The parts the object gives (numbers, not undefined) into `t`.
void ApplyTransformObject(const ScriptObject& o, format::ColorTransform& t, uint8_t version);
// Every part of `t` onto the object, as getTransform returns them.
void FillTransformObject(ScriptObject& o, const format::ColorTransform& t);

}  // namespace SWF::engine
