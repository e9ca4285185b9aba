// GStreamer is started once, on first use by any graphkit call.
#pragma once

namespace APP_DSHOW {

// False when GStreamer cannot start (the reason goes to the report sink).
bool EnsureGstInit();

}  // namespace APP_DSHOW
