// FrameBuffers: two buffers for one picture format. The thread that receives
// frames fills the back buffer; a whole frame then changes places with the
// front one, which a window draws from on its own thread. Each frame is thus
// copied once on its way in, and nothing is allocated per frame.
//
// The receiving side (Format, Back, Publish, Resize) belongs to one thread at
// a time, which its owner sees to; ReadFront may come from any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

struct FrameFormat {
  uint32_t bits = 0;  // 24 (BGR) or 32 (BGRx), rows top first, unpadded
  uint32_t width = 0;
  uint32_t height = 0;

  uint64_t Bytes() const { return uint64_t(bits) * width * height / 8; }
};

class FrameBuffers {
 public:
  // Both buffers become one frame of the format, all zero: the only allocation.
  void Resize(const FrameFormat& format) {
    std::lock_guard lock(frontLock_);
    format_ = format;
    back_.assign(size_t(format.Bytes()), 0);
    front_.assign(size_t(format.Bytes()), 0);
  }
  const FrameFormat& Format() const { return format_; }
  uint8_t* Back() { return back_.data(); }
  uint32_t Bytes() const { return uint32_t(back_.size()); }
  // The frame in the back buffer becomes the one drawn.
  void Publish() {
    std::lock_guard lock(frontLock_);
    back_.swap(front_);
  }
  // The frame last published, for the receiving thread between its frames.
  const uint8_t* Front() const { return front_.data(); }
  // Calls read(frame, format) while the front frame cannot change.
  template <typename Read>
  void ReadFront(Read&& read) const {
    std::lock_guard lock(frontLock_);
    read(static_cast<const uint8_t*>(front_.data()), format_);
  }

 private:
  mutable std::mutex frontLock_;
  FrameFormat format_;
  std::vector<uint8_t> back_;
  std::vector<uint8_t> front_;
};
