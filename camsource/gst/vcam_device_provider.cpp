/*
 * Lists the virtual camera as one GStreamer device for device monitors. Each probe builds a new
 * device whose caps cover every format a fresh FormatList offers and whose "DevicePath" property
 * carries kVirtualCameraDevicePath. Asking that device for an element always yields a new
 * "lumettovcamsrc", whatever device it came from. The provider keeps no state between probes.
 */
#include "vcam_device_provider.h"

#include "camsource/video_formats.h"
#include "lumetto/virtual_camera.h"
#include "video_caps.h"

GST_DEBUG_CATEGORY_STATIC(vcam_device_provider_debug);
#define GST_CAT_DEFAULT vcam_device_provider_debug

namespace {

struct VcamDevice {
  GstDevice parent;
};
struct VcamDeviceClass {
  GstDeviceClass parent;
};
G_DEFINE_TYPE(VcamDevice, vcam_device, GST_TYPE_DEVICE)

GstElement* CreateElement(GstDevice*, const gchar* name) { return gst_element_factory_make("lumettovcamsrc", name); }

// The requested element name is passed through unchanged, so the caller's name, or GStreamer's
// default when it is null, goes to the created source.
void vcam_device_class_init(VcamDeviceClass* klass) { GST_DEVICE_CLASS(klass)->create_element = CreateElement; }
void vcam_device_init(VcamDevice*) {}

struct VcamDeviceProvider {
  GstDeviceProvider parent;
};
struct VcamDeviceProviderClass {
  GstDeviceProviderClass parent;
};
G_DEFINE_TYPE(VcamDeviceProvider, vcam_device_provider, GST_TYPE_DEVICE_PROVIDER)

GList* Probe(GstDeviceProvider*) {
  GstCaps* caps = CapsOf(FormatList().Offered());
  GstStructure* properties =
      gst_structure_new("properties", "DevicePath", G_TYPE_STRING, kVirtualCameraDevicePath, nullptr);
  GstDevice* device =
      GST_DEVICE(g_object_new(vcam_device_get_type(), "display-name", "Lumetto Virtual Cam", "device-class",
                              "Video/Source", "caps", caps, "properties", properties, nullptr));
  // Only the local references are dropped here, once the device has been constructed with them.
  gst_caps_unref(caps);
  gst_structure_free(properties);
  GST_DEBUG("listing the virtual camera");
  // gst_object_ref_sink takes over the device's floating reference, so the returned list holds the
  // device's one reference.
  return g_list_append(nullptr, gst_object_ref_sink(device));
}

void vcam_device_provider_class_init(VcamDeviceProviderClass* klass) {
  // The category is set up in class_init, so it exists before Probe first logs.
  GST_DEBUG_CATEGORY_INIT(vcam_device_provider_debug, "lumettovcamdeviceprovider", 0,
                          "Lumetto virtual camera's device provider");
  GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
  provider->probe = Probe;
  gst_device_provider_class_set_static_metadata(provider, "Lumetto Virtual Cam Provider", "Source/Video",
                                                "Lists the Lumetto virtual camera", "Lumetto");
}
void vcam_device_provider_init(VcamDeviceProvider*) {}

}  // namespace

GType VcamDeviceProviderType() { return vcam_device_provider_get_type(); }
