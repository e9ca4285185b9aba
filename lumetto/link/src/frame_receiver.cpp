#include "lumetto_link/frame_receiver.h"

#include <algorithm>
#include <cstring>

using namespace APP_CFG::IPC;

namespace {

// Until the camera tells its format: 320 x 240 at 32 bits.
constexpr uint32_t kInitialBits = 32, kInitialWidth = 320, kInitialHeight = 240;

// A block's length, read once (the camera's process may write it) and cut to
// the payload.
uint32_t LengthOf(Block* block) {
  return std::min(std::atomic_ref(block->length).load(std::memory_order_relaxed), kPayloadSize);
}

}  // namespace

FrameReceiver::FrameReceiver(FrameHandler handler) : handler_(std::move(handler)) {
  SetFormat(kInitialBits, kInitialWidth, kInitialHeight);
}

FrameReceiver::~FrameReceiver() { Stop(); }

bool FrameReceiver::Start() { return server_.IsOpen() && listener_.Start(&server_, server_.GetDoneEvent()) == 1; }

void FrameReceiver::Stop() { listener_.Stop(kStopLimitMs); }

bool FrameReceiver::SetFormat(uint32_t bits, uint32_t width, uint32_t height) {
  const uint64_t bytes = uint64_t(bits) * width * height / 8;
  if ((bits != 24 && bits != 32) || width == 0 || height == 0 || bytes > kMaxFrameBytes) return false;
  std::lock_guard lock(frameLock_);
  frames_.Resize({bits, width, height});
  frameBytes_ = uint32_t(bytes);
  return true;
}

uint32_t FrameReceiver::OnFrameSignal(void* self) {
  static_cast<FrameReceiver*>(self)->ReadFrames();
  return 0;
}

void FrameReceiver::ReadFrames() {
  std::lock_guard lock(frameLock_);
  // The whole frame is in the ring before its signal; more frames may be
  // behind it when this thread fell behind, and they are read too. The limit
  // keeps a flood from holding the thread past a stop request.
  for (uint32_t frames = 0; frames < kBlockCount; ++frames) {
    Block* first = server_.GetBlock(0);
    if (!first) return;
    if (!ReadFrame(first)) {
      ++dropped_;
      continue;
    }
    ++received_;
    if (paused_) continue;
    frames_.Publish();
    if (handler_) handler_(frames_.Front(), frameBytes_);
  }
}

bool FrameReceiver::ReadFrame(Block* block) {
  const uint32_t wanted = frameBytes_;
  uint64_t got = 0;
  for (;;) {
    const uint32_t length = LengthOf(block);
    if (got + length <= wanted) std::memcpy(frames_.Back() + got, block->payload, length);
    got += length;
    server_.ReturnBlock(block);
    // A short block ends the frame; past the frame's size it is broken, and
    // the next short block brings reading back in step.
    if (length < kPayloadSize || got > wanted) break;
    if (!(block = server_.GetBlock(kBlockWaitMs))) return false;
  }
  return got == wanted;
}
