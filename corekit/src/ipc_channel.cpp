// Channel, Server and Client: naming, opening the named objects, and the
// block-level calls over the ring.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>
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

// Bits nobody else can foresee (the kernel's random source).
uint64_t RandomBits() {
  try {
    std::random_device source;
    return uint64_t(source()) << 32 | source();
  } catch (const std::exception&) {
    return 0;
  }
}

// Starts at 1 and is bumped before use, so the first channel carries 2.
uint32_t NextServerNumber() {
  static std::atomic<uint32_t> counter{1};
  return counter.fetch_add(1) + 1;
}

// Names and ids are drawn again this often before giving up; a collision
// with a live object is already rare, two in a row take intent.
constexpr int kAttempts = 16;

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
  // The lock on our id's slot tells the other endpoints that we are alive.
  for (int attempt = 0; attempt < kAttempts && !id_; ++attempt) {
    const uint32_t id = uint32_t(RandomBits()) & ~detail::kSkipMark;
    if (id && mapping_->TryLockSlot(id)) id_ = id;
  }
  if (!id_) return false;
  if (create) detail::LayOutRing(static_cast<uint8_t*>(mapping_->Data()));
  view_ = static_cast<uint8_t*>(mapping_->Data());
  return true;
}

detail::Ring Channel::OnRing() const { return {view_, *available_, *filled_, *mapping_, id_}; }

void Channel::Close() {
  view_ = nullptr;
  id_ = 0;
  mapping_.reset();
  filled_.reset();
  available_.reset();
  done_.reset();
}

Server::Server()
    : Server([counter = NextServerNumber()] {
        char name[80];
        std::snprintf(name, sizeof name, "IPC_%04u_%04u_%04u_%016llx", platform::CurrentProcessId(),
                      platform::CurrentThreadId(), counter, static_cast<unsigned long long>(RandomBits()));
        return std::u16string(name, name + std::strlen(name));
      }) {}

Server::Server(const std::function<std::u16string()>& next_name) {
  // Someone else's objects under a name (a squatter's, or those of a
  // server in another PID namespace) are neither used nor removed.
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::u16string name = next_name();
    if (!SetName(name.c_str())) return;
    if (Open(true)) return;
    Close();
  }
  SetName(u"");
}

Server::~Server() = default;

Block* Server::GetBlock(uint32_t timeout_ms) {
  return IsOpen() ? detail::TakeFilledBlock(OnRing(), timeout_ms) : nullptr;
}

void Server::ReturnBlock(Block* block) {
  if (IsOpen() && block) detail::ReturnBlock(OnRing(), block);
}

void Server::ReclaimAbandonedBlocks() {
  if (IsOpen()) detail::ReclaimAbandoned(OnRing());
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
  return IsOpen() ? detail::TakeFreeBlock(OnRing(), timeout_ms) : nullptr;
}

void Client::PostBlock(Block* block) {
  if (IsOpen() && block) detail::PostBlock(OnRing(), block);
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
