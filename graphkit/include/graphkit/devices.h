// The machine's video sources: the cameras GStreamer's device monitor finds
// (class "Video/Source") and the video files the user listed as cameras
// (file_cameras.h). Each is keyed by its path: the stable /dev/v4l/by-id link
// of a camera when there is one, else its device node; the absolute path of a
// file camera; the "DevicePath" a provider of our own publishes. Sources
// whose path no longer exists are left out.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <gst/gst.h>

#include "graphkit/gst_ref.h"

namespace APP_DSHOW {

class Device {
 public:
  Device(std::string name, std::string second_name, std::string path, std::shared_ptr<GstDevice> device);

  const std::string& Name() const { return name_; }
  // A more specific name when the source has one, else empty.
  const std::string& SecondName() const { return second_name_; }
  const std::string& Path() const { return path_; }
  // The name to show: the second name, else the name, else the path.
  const std::string& ShownName() const;
  bool IsFile() const { return !device_; }

  // A new source element for the device, owned by the caller. A camera gives
  // its own element (v4l2src on the node); a file camera gives a bin that
  // decodes the file and plays it over and over as raw video on its "src"
  // pad. 1 on success, 0 when the element cannot be made.
  int BindToFilter(ElementRef& filter) const;

 private:
  std::string name_;
  std::string second_name_;
  std::string path_;
  std::shared_ptr<GstDevice> device_;  // null for a file camera
};

class Devices {
 public:
  using Map = std::map<std::string, Device>;

  // Flags: none are defined; pass 0. Fills the collection afresh; 1 on
  // success, 0 when GStreamer cannot start or the flags are unknown.
  int Enumerate(uint32_t flags);

  // The device with this path, or null.
  const Device* Lookup(const std::string& path) const;
  size_t GetCount() const { return devices_.size(); }
  // In the order of their paths, so the order is the same on every call.
  Map::const_iterator begin() const { return devices_.begin(); }
  Map::const_iterator end() const { return devices_.end(); }

 private:
  Map devices_;
};

// A collection of the video sources; call Enumerate(0) to fill it.
Devices GetVideoCaptureSources();

}  // namespace APP_DSHOW
