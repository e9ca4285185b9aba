// The virtual camera's plugin: the source element and the device provider
// that lists it.
#include <gst/gst.h>

#include "vcam_device_provider.h"
#include "vcam_source.h"

namespace {

gboolean PluginInit(GstPlugin* plugin) {
  return gst_element_register(plugin, "lumettovcamsrc", GST_RANK_NONE, VcamSourceType()) &&
         gst_device_provider_register(plugin, "lumettovcamdeviceprovider", GST_RANK_PRIMARY, VcamDeviceProviderType());
}

}  // namespace

#define PACKAGE "lumetto"
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, lumettovcam, "Lumetto virtual camera", PluginInit,
                  LUMETTO_VERSION, "Proprietary", "Lumetto", "Lumetto")
