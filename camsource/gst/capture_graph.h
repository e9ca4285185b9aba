// The capture graph inside the virtual camera: the real camera (or the
// white-frame source when none is usable), optionally the decompressor, a
// format converter, the mixing filter and the dump sink, which hands every
// finished frame to the camera's output through the frame exchange.
//
// The converter (colour space, size and rate) stands where a camera driver
// would deliver the asked format itself: Linux cameras send YUYV or MJPEG at
// sizes of their own, and the mixing filter takes only packed BGR.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "camsource/frame_exchange.h"
#include "camsource/mixer_controller.h"
#include "camsource/settings_property_set.h"
#include "camsource/video_formats.h"
#include "graphkit/base_graph.h"

class CaptureGraph final : public APP_DSHOW::BaseGraph {
 public:
  // Starts the application link when the graph starts; 1 on success.
  using StartLink = std::function<int()>;

  CaptureGraph(FrameExchange& exchange, StartLink startLink);
  ~CaptureGraph() override;

  // The settings the graph reads ("SourceDevice", "SamplesDumpFile") and
  // applies when it starts; set once, before the first bind.
  void SetSettings(SettingsPropertySet* settings) { settings_ = settings; }
  MixerController& Mixer() { return mixer_; }

  // Builds the chain on the source; 1 on success. Failures are in the error
  // record.
  int Build(GstElement* source);
  // Links the chain for frames of the format; 1 on success.
  int Connect(const VideoFormat& format);
  // Changes the format frames reach the mixing filter in while running.
  void SetFormat(const VideoFormat& format);
  int Run() override;
  int Stop() override;
  int Reset() override;

  // Bypasses the mixing filter until the graph runs again.
  void MarkForReset();
  bool ResetPending() const { return resetPending_; }
  bool DeviceLost() const { return deviceLost_; }
  bool UsesWhiteSource() const;
  bool DecompressionInUse() const;
  // The formats every element of the chain accepts, in built-in order.
  std::vector<VideoFormat> OutputFormats() const;
  GstElement* MixerElement() const { return mixer_element_.get(); }

  // While set, the graph is built on the white-frame source whatever
  // "SourceDevice" names, so the camera stays closed (and its choice stored).
  void SetPlaceholder(bool on) { placeholder_ = on; }
  bool Placeholder() const { return placeholder_; }

  // Chooses the camera from "SourceDevice" and builds on it, falling back to
  // the white-frame source; 1 when a graph was built. A missing camera's
  // choice is forgotten; an unusable one's too, unless keepChoice (a camera
  // opened on demand may be busy only for now).
  int BindSourceDevice(bool keepChoice = false);
  // Builds on the white-frame source, first clearing "SourceDevice" when asked.
  int BuildOnWhiteSource(bool clearStored);
  // Applies the stored settings, starts the link, connects and runs.
  int Start(const VideoFormat& format);
  // Rebuilds on the camera "SourceDevice" now names, falling back to the
  // white-frame source; 1 when the graph runs again. keepChoice as above.
  int ChangeSourceDevice(const VideoFormat& format, bool keepChoice = false);

 protected:
  void Destroy() override;
  void RemoveFilters() override;
  void DisconnectGraph() override;
  // Nobody pops this graph's bus: messages are dealt with as they are posted.
  bool TakeBusMessage(GstMessage* message) override;

 private:
  FrameExchange& exchange_;
  StartLink startLink_;
  SettingsPropertySet* settings_ = nullptr;
  MixerController mixer_;
  std::recursive_mutex graphLock_;

  APP_DSHOW::ElementRef decompressor_, converter_, mixer_element_, dump_;
  GstElement* capsFilter_ = nullptr;  // inside the converter
  bool connected_ = false;
  std::atomic<bool> resetPending_{false};
  std::atomic<bool> deviceLost_{false};
  std::atomic<bool> watching_{false};  // between Run and Stop: errors of the camera mean it is lost
  std::atomic<bool> placeholder_{false};
  // While Run starts the graph, a camera's errors are kept: a start that
  // fails is the caller's to handle; one that outlives them has lost it.
  std::mutex startLock_;
  bool starting_ = false, startErrors_ = false;
  void LoseDevice();
};
