// The white-frame source ("Noise Filter"): stands in for the camera when none
// is usable, so the skins still show. A live source of white frames in any of
// the 80 built-in formats, 320 x 240 at 15 frames per second unless
// downstream asks otherwise. Internal: created directly, never registered.
#pragma once

#include <gst/gst.h>

// A floating element named "Noise Filter".
GstElement* WhiteSourceNew();
bool IsWhiteSource(GstElement* element);
