// Owning handles for GStreamer objects handed across graphkit's interface:
// each holds one full (not floating) reference and drops it when destroyed.
#pragma once

#include <gst/gst.h>

#include <memory>

namespace APP_DSHOW {

struct ObjectUnref {
  void operator()(gpointer object) const { gst_object_unref(object); }
};

using ElementRef = std::unique_ptr<GstElement, ObjectUnref>;
using PadRef = std::unique_ptr<GstPad, ObjectUnref>;

}  // namespace APP_DSHOW
