// lumettovcamsrc, "Lumetto Virtual Cam": the virtual camera as a GStreamer
// live source. Behind it runs the capture graph; the buffers it pushes are
// the very buffers the mixing filter produced, time-stamped by the camera's
// own clock. It offers the settings property set (kPropertySetDataKey).
#pragma once

#include <gst/gst.h>

GType VcamSourceType();
