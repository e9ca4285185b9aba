// Publishes "Lumetto Virtual Cam" to GStreamer's device monitor, so
// applications that list cameras see it. Its "DevicePath" names it for
// whoever chooses a camera to capture from, so the virtual camera is never
// taken as its own source.
#pragma once

#include <gst/gst.h>

GType VcamDeviceProviderType();
