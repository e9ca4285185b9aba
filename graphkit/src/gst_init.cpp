/*
 * Starts GStreamer at most once: the function-local static runs gst_init_check on the first call,
 * and later calls return that first result without trying again.
 */
#include "gst_init.h"

#include <gst/gst.h>

#include <string>

#include "platform/report.h"

namespace APP_DSHOW {

bool EnsureGstInit() {
  static const bool started = [] {
    GError* error = nullptr;
    const bool ok = gst_init_check(nullptr, nullptr, &error);
    if (error) {
      platform::Report(std::string("GStreamer could not start: ") + error->message, "Lumetto");
      g_error_free(error);
    }
    return ok;
  }();
  return started;
}

}  // namespace APP_DSHOW
