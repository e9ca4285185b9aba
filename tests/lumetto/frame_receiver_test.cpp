// The frame receiver: whole frames reach the callback, a frame the camera
// gave up on is dropped and reading falls back in step, paused frames are
// read and dropped, and unusable formats are refused.
#include "lumetto_link/frame_receiver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace APP_CFG::IPC;

// Writes blocks as the camera does: full ones until a short one, then the
// done signal. `blocks_only` stops after that many full blocks, as a camera
// whose write timed out.
void SendFrame(Client& client, const std::vector<uint8_t>& frame, size_t blocks_only = SIZE_MAX) {
  size_t sent = 0;
  for (size_t n = 0; n < blocks_only; ++n) {
    const auto chunk = uint32_t(std::min<size_t>(frame.size() - sent, kPayloadSize));
    sent += client.Write(frame.data() + sent, chunk, nullptr, 1000);
    if (chunk != kPayloadSize) break;
  }
  client.GetDoneEvent()->Set();
}

std::vector<uint8_t> Frame(size_t bytes, uint8_t first) {
  std::vector<uint8_t> frame(bytes);
  for (size_t i = 0; i < bytes; ++i) frame[i] = uint8_t(first + i * 11 + i / 4096);
  return frame;
}

struct Received {
  std::mutex lock;
  std::vector<std::vector<uint8_t>> frames;
  size_t Count() {
    std::lock_guard guard(lock);
    return frames.size();
  }
  // A copy, since the receiver's thread may be adding frames meanwhile.
  std::vector<uint8_t> At(size_t i) {
    std::lock_guard guard(lock);
    return frames.at(i);
  }
};

bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return done();
}

TEST(FrameReceiver, WholeFramesTornFramesAndPausing) {
  Received received;
  FrameReceiver receiver([&](const uint8_t* frame, uint32_t bytes) {
    std::lock_guard guard(received.lock);
    received.frames.emplace_back(frame, frame + bytes);
  });
  // 128 x 256 at 32 bits: two full blocks and an empty one.
  ASSERT_TRUE(receiver.SetFormat(32, 128, 256));
  ASSERT_EQ(receiver.FrameBytes(), 131072u);
  ASSERT_TRUE(receiver.Start());
  Client camera(receiver.ChannelName());
  ASSERT_TRUE(camera.IsOpen());

  const auto first = Frame(131072, 1), second = Frame(131072, 2), third = Frame(131072, 3);
  SendFrame(camera, first);
  ASSERT_TRUE(WaitFor([&] { return received.Count() == 1; }));
  EXPECT_EQ(received.At(0), first);
  // The whole frame is also the front buffer another thread draws from.
  receiver.Frames().ReadFront([&](const uint8_t* frame, const FrameFormat& format) {
    EXPECT_EQ(format.Bytes(), 131072u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), frame));
  });

  // A frame cut short runs into the next one: both are dropped, the one
  // after arrives whole.
  SendFrame(camera, second, 1);
  SendFrame(camera, second);
  SendFrame(camera, third);
  ASSERT_TRUE(WaitFor([&] { return received.Count() == 2; }));
  EXPECT_EQ(received.At(1), third);
  EXPECT_GE(receiver.FramesDropped(), 1u);

  // Paused: read and dropped, so the ring never fills.
  receiver.SetPaused(true);
  const uint64_t before = receiver.FramesReceived();
  for (int i = 0; i < 100; ++i) SendFrame(camera, first);
  ASSERT_TRUE(WaitFor([&] { return receiver.FramesReceived() == before + 100; }));
  EXPECT_EQ(received.Count(), 2u);
  receiver.SetPaused(false);
  SendFrame(camera, second);
  ASSERT_TRUE(WaitFor([&] { return received.Count() == 3; }));
  EXPECT_EQ(received.At(2), second);
  receiver.Stop();
}

TEST(FrameReceiver, RefusesUnusableFormats) {
  FrameReceiver receiver(nullptr);
  EXPECT_EQ(receiver.FrameBytes(), 307200u);
  for (auto [bits, width, height] : {std::tuple{16u, 320u, 240u},
                                     {24u, 0u, 240u},
                                     {32u, 320u, 0u},
                                     {32u, 100000u, 100000u},
                                     {32u, 0xFFFFFFFFu, 0xFFFFFFFFu}})
    EXPECT_FALSE(receiver.SetFormat(bits, width, height)) << bits << " " << width << " " << height;
  EXPECT_EQ(receiver.FrameBytes(), 307200u);
  EXPECT_TRUE(receiver.SetFormat(24, 320, 240));
  EXPECT_EQ(receiver.FrameBytes(), 230400u);
}

}  // namespace
