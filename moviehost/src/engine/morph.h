// A morph shape at one ratio: styles and edges interpolated between the
// start and end shapes.
#pragma once

#include "format/tags.h"

namespace SWF::engine {

// t in 0..1. Edges pair by index; a straight edge paired with a curve becomes
// a curve with its control point halfway.
format::Shape MorphShapeAt(const format::MorphTag& tag, double t);

}  // namespace SWF::engine
