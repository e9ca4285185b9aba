/*
 * Fills Devices from GStreamer's device monitor, filtered to video sources, and then from the
 * user's file cameras. Both add with try_emplace, so when two entries share a key the first one
 * added stays, and a monitored camera wins over a file camera with the same path. Each Device
 * holds a shared GstDevice reference, so copies of a Device share it.
 */
#include "graphkit/devices.h"

#include <system_error>

#include "device_path.h"
#include "file_camera_source.h"
#include "graphkit/file_cameras.h"
#include "gst_init.h"

namespace APP_DSHOW {
namespace fs = std::filesystem;

namespace {

std::string PropertyText(const GstStructure* properties, const char* name) {
  const char* text = properties ? gst_structure_get_string(properties, name) : nullptr;
  // A missing property set or property gives an empty string.
  return text ? text : "";
}

// The key of a monitored device: the "DevicePath" our own provider publishes,
// else the stable path of the device node (v4l2 and PipeWire name it
// differently). Empty when the device has neither or its node is gone.
std::string KeyOf(GstDevice* device) {
  GstStructure* properties = gst_device_get_properties(device);
  std::string key = PropertyText(properties, "DevicePath");
  if (key.empty()) {
    std::string node = PropertyText(properties, "device.path");
    if (node.empty()) node = PropertyText(properties, "api.v4l2.path");
    std::error_code error;
    // A node that no longer exists leaves the key empty, which drops the device.
    if (!node.empty() && fs::exists(node, error)) key = StableDevicePath(node);
  }
  if (properties) gst_structure_free(properties);
  return key;
}

void AddMonitoredDevices(Devices::Map& devices) {
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  GList* found = gst_device_monitor_get_devices(monitor);
  for (GList* item = found; item; item = item->next) {
    auto* device = GST_DEVICE(item->data);
    std::string key = KeyOf(device);
    if (key.empty()) continue;
    gchar* name = gst_device_get_display_name(device);
    // The list's references are freed with it below, so the map takes one of its own, released by
    // ObjectUnref when the last Device copy goes.
    std::shared_ptr<GstDevice> held(GST_DEVICE(gst_object_ref(device)), ObjectUnref());
    devices.try_emplace(key, name ? name : "", "", key, std::move(held));
    g_free(name);
  }
  g_list_free_full(found, gst_object_unref);
  gst_object_unref(monitor);
}

void AddFileCameras(Devices::Map& devices) {
  for (const fs::path& file : GetFileCameras()) {
    std::error_code error;
    // Relative paths and files that are missing or not regular are skipped;
    // "/home/u/clips/demo.mp4" gives the name "demo" and second name "demo.mp4", which ShownName
    // shows.
    if (!file.is_absolute() || !fs::is_regular_file(file, error)) continue;
    devices.try_emplace(file.string(), file.stem().string(), file.filename().string(), file.string(), nullptr);
  }
}

}  // namespace

Device::Device(std::string name, std::string second_name, std::string path, std::shared_ptr<GstDevice> device)
    : name_(std::move(name)),
      second_name_(std::move(second_name)),
      path_(std::move(path)),
      device_(std::move(device)) {}

const std::string& Device::ShownName() const {
  if (!second_name_.empty()) return second_name_;
  return name_.empty() ? path_ : name_;
}

int Device::BindToFilter(ElementRef& filter) const {
  filter.reset();
  if (!EnsureGstInit()) return 0;
  if (device_) {
    if (GstElement* element = gst_device_create_element(device_.get(), nullptr))
      filter.reset(GST_ELEMENT(gst_object_ref_sink(element)));
  } else {
    filter = MakeFileCameraSource(path_);
  }
  return filter ? 1 : 0;
}

int Devices::Enumerate(uint32_t flags) {
  devices_.clear();
  // The collection is cleared first, so a refused call leaves it empty.
  if (flags != 0 || !EnsureGstInit()) return 0;
  AddMonitoredDevices(devices_);
  AddFileCameras(devices_);
  return 1;
}

const Device* Devices::Lookup(const std::string& path) const {
  const auto it = devices_.find(path);
  return it == devices_.end() ? nullptr : &it->second;
}

// Nothing is enumerated here; the collection stays empty until Enumerate fills it.
Devices GetVideoCaptureSources() { return Devices(); }

}  // namespace APP_DSHOW
