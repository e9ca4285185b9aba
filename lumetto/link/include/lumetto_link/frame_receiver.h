// FrameReceiver: the desktop application's end of the frame stream in
// linked mode. It serves a frame channel; each time the camera signals a
// frame (the channel's done event), its listener thread reads the frame's
// blocks into the back one of two buffers; a whole frame becomes the front
// one, which a window may draw from on its own thread, and is handed to a
// callback. Frames keep being read while paused, and are dropped.
//
// A frame is a run of full 64 KiB blocks ended by a short (maybe empty)
// block. A frame that arrives short or long (the camera gave up on a block,
// or the format changed) is dropped whole, and reading falls back in step at
// the next short block. Nothing is allocated per frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "corekit/ipc.h"
#include "lumetto_link/frame_buffers.h"

class FrameReceiver {
 public:
  // Called on the listener thread with each whole frame.
  using FrameHandler = std::function<void(const uint8_t* frame, uint32_t bytes)>;

  // The largest frame accepted: 4096 x 4096 at 32 bits.
  static constexpr uint64_t kMaxFrameBytes = 4096ull * 4096 * 4;
  // How long one block of a frame in progress may take to come.
  static constexpr uint32_t kBlockWaitMs = 500;
  static constexpr uint32_t kStopLimitMs = 2000;

  explicit FrameReceiver(FrameHandler handler);
  ~FrameReceiver();
  FrameReceiver(const FrameReceiver&) = delete;
  FrameReceiver& operator=(const FrameReceiver&) = delete;

  // Starts listening; false when the channel could not be made.
  bool Start();
  void Stop();
  const char16_t* ChannelName() const { return server_.GetName(); }

  // The picture format as the camera reports it: 24 or 32 bits per pixel and
  // a size within kMaxFrameBytes; false (format unchanged) otherwise.
  bool SetFormat(uint32_t bits, uint32_t width, uint32_t height);
  uint32_t FrameBytes() const { return frameBytes_; }
  // The last whole frame and its format, for drawing from any thread.
  const FrameBuffers& Frames() const { return frames_; }
  void SetPaused(bool paused) { paused_ = paused; }

  uint64_t FramesReceived() const { return received_; }
  uint64_t FramesDropped() const { return dropped_; }

 private:
  static uint32_t OnFrameSignal(void* self);
  // Reads every frame that is waiting; returns when none is.
  void ReadFrames();
  // Reads one frame whose first block is given; true when it came whole.
  bool ReadFrame(APP_CFG::IPC::Block* first);

  FrameHandler handler_;
  APP_CFG::IPC::Server server_;
  APP_CFG::IPC::Listener listener_{&FrameReceiver::OnFrameSignal, this, false};
  std::mutex frameLock_;  // the back buffer and the format, between SetFormat and the listener
  FrameBuffers frames_;
  std::atomic<uint32_t> frameBytes_{0};
  std::atomic<bool> paused_{false};
  std::atomic<uint64_t> received_{0};
  std::atomic<uint64_t> dropped_{0};
};
