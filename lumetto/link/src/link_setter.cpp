/*
 * Set and SetString check the value's size, then send one property under the lock. Get first
 * empties the reply channel of late answers, sends the asked id plus kGetBase, and reads replies
 * until one with the asked id comes whole or the deadline passes. Send serves both: it writes with
 * its own short limit, then waits on the command channel's done event and resets it. The
 * constructor counts as connected only when the camera has taken the reply channel name through
 * this same path.
 */
#include "lumetto_link/link_setter.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "lumetto/settings_ids.h"

using namespace APP_CFG::IPC;

namespace {
// Gets travel as "39 + id" with the value size wanted.
constexpr uint32_t kGetBase = 39;
// A write the camera does not take within this time fails the request before any wait for an
// answer begins.
constexpr uint32_t kWriteWaitMs = 500;
}  // namespace

LinkSetter::LinkSetter(const char16_t* command_channel) : commands_(command_channel) {
  connected_ = commands_.IsOpen() && replies_.IsOpen() && SetString(kReplyChannel, replies_.GetName());
}

bool LinkSetter::Send(const Property& message) {
  if (commands_.Write(message.Buffer(), message.BufferSize(), nullptr, kWriteWaitMs) != message.BufferSize())
    return false;
  Event* done = commands_.GetDoneEvent();
  if (done->Wait(kAnswerLimitMs) != platform::WaitResult::kSignalled) return false;
  // Reset only after a signalled wait, so the next request must see a new done signal.
  done->Reset();
  return true;
}

int LinkSetter::Set(uint32_t id, const void* value, uint32_t size) {
  if (size > kMaxValueSize || (!value && size)) return 0;
  std::lock_guard lock(lock_);
  return Send(Property(id, size, value)) ? 1 : 0;
}

int LinkSetter::SetString(uint32_t id, const char16_t* text) {
  if (!text) return Set(id, nullptr, 0);
  const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * 2;
  return bytes <= kMaxValueSize ? Set(id, text, uint32_t(bytes)) : 0;
}

int LinkSetter::Get(uint32_t id, void* out, uint32_t size) {
  // The id test keeps id + kGetBase from wrapping: with id UINT32_MAX - 39 the sent id is exactly
  // UINT32_MAX.
  if (!out || size > kMaxValueSize || id > UINT32_MAX - kGetBase) return 0;
  std::lock_guard lock(lock_);
  // An answer that came after its request gave up must not pass for this one.
  while (Block* stale = replies_.GetBlock(0)) replies_.ReturnBlock(stale);
  if (!Send(Property(id + kGetBase, size, nullptr))) return 0;

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kAnswerLimitMs);
  Property reply(kPayloadSize);
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    // Rounding up keeps a remainder under a millisecond from becoming a 0 ms read: 0.4 ms left
    // gives 1.
    const auto left = uint32_t(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    const uint32_t read = replies_.Read(reply.Buffer(), reply.BufferSize(), nullptr, left);
    // Torn reads and answers for other ids are skipped, and the loop reads again with the time
    // that is left.
    if (!reply.IsWhole(read) || reply.Id() != id) continue;
    std::memcpy(out, reply.Value(), std::min(size, reply.Size()));
    // An answer of another size still copies min(size, its size) bytes into out, but the result is
    // 0.
    return reply.Size() == size ? 1 : 0;
  }
  return 0;
}
