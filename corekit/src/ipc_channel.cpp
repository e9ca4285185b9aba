// Channel, Server and Client: naming, opening the named objects, and the
// block-level calls over the ring.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "corekit/ipc.h"
#include "ipc_ring.h"
#include "platform/threads.h"

namespace APP_CFG::IPC {
namespace {

std::string Ascii(const char16_t* name) {
  std::string out;
  for (; *name; ++name) out += char(*name);
  return out;
}

bool IsNameCharacter(char16_t c) { return c > u' ' && c <= u'~' && c != u'/' && c != u'\\'; }

}  // namespace

// The members unmap and close as they go; a creator's names go with them.
Channel::~Channel() = default;

bool Channel::SetName(const char16_t* name) {
  name_[0] = 0;
  if (!name) return false;
  size_t length = 0;
  while (length <= kMaxNameLength && name[length]) {
    if (!IsNameCharacter(name[length])) return false;
    ++length;
  }
  if (length == 0 || length > kMaxNameLength) return false;
  std::copy(name, name + length, name_);
  name_[length] = 0;
  return true;
}

bool Channel::Open(bool create) {
  if (!name_[0]) return false;
  const std::string base = Ascii(name_);
  auto event = [create](const std::string& name) {
    return create ? platform::NamedEvent::Create(name) : platform::NamedEvent::Open(name);
  };
  if (!(available_ = event(base + "_evt_avail"))) return false;
  if (!(filled_ = event(base + "_evt_filled"))) return false;
  if (!(done_ = event(base + "_evt_done"))) return false;
  mapping_ = create ? platform::SharedMemory::Create(base + "_mem", kMappingSize)
                    : platform::SharedMemory::Open(base + "_mem", kMappingSize);
  if (!mapping_) return false;
  view_ = static_cast<uint8_t*>(mapping_->Data());
  if (create) detail::LayOutRing(view_);
  return true;
}

Server::Server() {
  // Starts at 1 and is bumped before use, so the first channel carries 2.
  static std::atomic<uint32_t> counter{1};
  char name[64];
  std::snprintf(name, sizeof name, "IPC_%04u_%04u_%04u", platform::CurrentProcessId(), platform::CurrentThreadId(),
                counter.fetch_add(1) + 1);
  std::u16string wide(name, name + std::strlen(name));
  if (SetName(wide.c_str())) Open(true);
}

Server::~Server() = default;

Block* Server::GetBlock(uint32_t timeout_ms) {
  return IsOpen() ? detail::TakeFilledBlock(View(), *GetFilledEvent(), timeout_ms) : nullptr;
}

void Server::ReturnBlock(Block* block) {
  if (IsOpen() && block) detail::ReturnBlock(View(), block, *GetAvailableEvent());
}

uint32_t Server::Read(void* buffer, uint32_t capacity, uint32_t* index_out, uint32_t timeout_ms) {
  Block* block = GetBlock(timeout_ms);
  if (!block) return 0;
  if (index_out) *index_out = uint32_t(block - reinterpret_cast<Block*>(View()));
  const uint32_t count = std::min(detail::BlockLength(block), buffer ? capacity : 0);
  if (count) std::memcpy(buffer, block->payload, count);
  ReturnBlock(block);
  return count;
}

Client::Client(const char16_t* name) {
  if (SetName(name)) Open(false);
}

Client::~Client() = default;

Block* Client::GetBlock(uint32_t timeout_ms) {
  return IsOpen() ? detail::TakeFreeBlock(View(), *GetAvailableEvent(), timeout_ms) : nullptr;
}

void Client::PostBlock(Block* block) {
  if (IsOpen() && block) detail::PostBlock(View(), block, *GetFilledEvent());
}

uint32_t Client::Write(const void* data, uint32_t length, uint32_t* index_out, uint32_t timeout_ms) {
  Block* block = GetBlock(timeout_ms);
  if (!block) return 0;
  if (index_out) *index_out = uint32_t(block - reinterpret_cast<Block*>(View()));
  const uint32_t count = data ? std::min(length, kPayloadSize) : 0;
  if (count) std::memcpy(block->payload, data, count);
  block->length = count;
  PostBlock(block);
  return count;
}

int Client::WaitAvailable(uint32_t timeout_ms) {
  Event* event = GetAvailableEvent();
  return event && event->Wait(timeout_ms) == platform::WaitResult::kSignalled ? 1 : 0;
}

}  // namespace APP_CFG::IPC
