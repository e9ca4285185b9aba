// The "lumettomix" GStreamer element ("Move detect & Mix"): the mixing filter
// as a video filter on BGR and BGRx frames, processing every buffer in place.
// Every field of the three parameter records is a property of the element;
// C++ code reaches the filter's three parameter interfaces through
// LumettoMixFilter().
//
//   ... ! videoconvert ! lumettomix background-image=/path/room.png ! videoconvert ! ...
#pragma once

#include <glib-object.h>

#include "motionfx/mixing_filter.h"

// The object data key under which the element keeps its filter.
inline constexpr const char* kLumettoMixFilterKey = "lumetto-mixing-filter";

// The mixing filter of a lumettomix element (its ICorrectionParams,
// IDetectorParams and IMixParams), or null for any other object. It lives as
// long as the element.
inline MixingFilter* LumettoMixFilter(gpointer element) {
  return element ? static_cast<MixingFilter*>(g_object_get_data(G_OBJECT(element), kLumettoMixFilterKey)) : nullptr;
}
