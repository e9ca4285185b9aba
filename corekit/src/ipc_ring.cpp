#include "ipc_ring.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace APP_CFG::IPC::detail {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks for blocks held back by an endpoint that died.
constexpr uint32_t kRecheckMs = 50;

struct Cursors {
  std::atomic_ref<uint32_t> release, read, publish, write;
};

Cursors CursorsOf(uint8_t* view) {
  auto* words = reinterpret_cast<uint32_t*>(view + kHeaderOffset);
  return {std::atomic_ref(words[0]), std::atomic_ref(words[1]), std::atomic_ref(words[2]), std::atomic_ref(words[3])};
}

Block* BlockAt(uint8_t* view, uint32_t count) {
  return reinterpret_cast<Block*>(view + size_t(count % kBlockCount) * sizeof(Block));
}

// The block's index from its address (the shared index field is not
// trusted), or kBlockCount when the pointer is not one of this ring's blocks.
uint32_t IndexOf(const uint8_t* view, const Block* block) {
  const auto at = reinterpret_cast<const uint8_t*>(block);
  if (at < view || at >= view + kHeaderOffset) return kBlockCount;
  const size_t offset = size_t(at - view);
  return offset % sizeof(Block) == 0 ? uint32_t(offset / sizeof(Block)) : kBlockCount;
}

// The count of the round a block is in, given a cursor that cannot have
// passed it and is less than a ring behind it.
uint32_t CountOf(uint32_t index, uint32_t behind) { return behind + (index - behind) % kBlockCount; }

// What a flag holds once its block is done with for the round of `count`.
int32_t Stamp(uint32_t count) { return int32_t(count + 1); }

std::atomic_ref<int32_t> Posted(uint8_t* view, uint32_t count) { return std::atomic_ref(BlockAt(view, count)->posted); }
std::atomic_ref<int32_t> Returned(uint8_t* view, uint32_t count) {
  return std::atomic_ref(BlockAt(view, count)->returned);
}
// Who claimed the block: 0, a writer's id, or a skip mark with its marker's id.
std::atomic_ref<uint32_t> Holder(uint8_t* view, uint32_t count) {
  return std::atomic_ref(BlockAt(view, count)->reserved);
}

// Writers may hold at most 127 blocks ahead of the release cursor, so that
// one block always stays free and "full" differs from "empty".
constexpr uint32_t kMaxInFlight = kBlockCount - 1;

bool Alive(const Ring& ring, uint32_t holder) {
  const uint32_t id = holder & ~kSkipMark;
  return id == ring.self || ring.memory.SlotHeldElsewhere(id);
}

// Moves a cursor over every block whose flag carries the stamp of the round
// at the cursor; calls on_move with each position the cursor leaves. True
// when this call moved it.
template <typename Flag, typename OnMove>
bool Advance(uint8_t* view, std::atomic_ref<uint32_t> cursor, Flag flag, OnMove on_move) {
  bool moved = false;
  for (;;) {
    uint32_t at = cursor.load();
    if (flag(view, at).load() != Stamp(at)) return moved;
    if (cursor.compare_exchange_strong(at, at + 1)) {
      on_move(at);
      moved = true;
    }
  }
}

bool Publish(const Ring& ring) {
  Cursors c = CursorsOf(ring.view);
  return Advance(ring.view, c.publish, Posted, [&](uint32_t at) {
    // A reader that had caught up may be waiting.
    if (at == c.read.load()) ring.filled.Set();
  });
}

bool Release(const Ring& ring) {
  Cursors c = CursorsOf(ring.view);
  return Advance(ring.view, c.release, Returned, [&](uint32_t at) {
    // A writer that had found the ring full may be waiting.
    if (c.write.load() - at == kMaxInFlight) ring.available.Set();
  });
}

// One step of a wait for the event until the deadline: false when the time
// is up or the wait failed, else the caller looks at the cursors again.
bool WaitStep(const Ring& ring, Event& event, Clock::time_point deadline, bool forever) {
  uint32_t ms = kRecheckMs;
  bool last = false;
  if (!forever) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= kRecheckMs) {
      ms = left > 0 ? uint32_t(left) : 0;
      last = true;
    }
  }
  switch (event.Wait(ms)) {
    case platform::WaitResult::kSignalled: return true;
    case platform::WaitResult::kTimeout: return ReclaimAbandoned(ring) || !last;
    case platform::WaitResult::kFailed: break;
  }
  return false;
}

}  // namespace

void LayOutRing(uint8_t* view) {
  std::memset(view, 0, kMappingSize);
  for (uint32_t i = 0; i < kBlockCount; ++i) {
    Block* block = BlockAt(view, i);
    block->index = i;
    block->next = (i + 1) % kBlockCount;
    block->previous = (i + kBlockCount - 1) % kBlockCount;
  }
}

Block* TakeFreeBlock(const Ring& ring, uint32_t timeout_ms) {
  Cursors c = CursorsOf(ring.view);
  const bool forever = timeout_ms == kInfinite;
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  for (;;) {
    uint32_t at = c.write.load();
    if (at - c.release.load() >= kMaxInFlight) {
      if (!WaitStep(ring, ring.available, deadline, forever)) return nullptr;
      continue;
    }
    // Claim the block before taking it, so that it is never taken without
    // an owner the others can check on.
    auto holder = Holder(ring.view, at);
    uint32_t previous = holder.load();
    if (previous != 0 && ((previous & kSkipMark) || Alive(ring, previous))) {
      // Another writer is taking or posting it, or a reader has yet to drop
      // it: both take moments.
      if (!forever && Clock::now() >= deadline) return nullptr;
      std::this_thread::yield();
      continue;
    }
    if (!holder.compare_exchange_strong(previous, ring.self)) continue;
    if (c.write.compare_exchange_strong(at, at + 1)) {
      // Only one waiter wakes per release; pass the word on while room is left.
      if (at + 1 - c.release.load() < kMaxInFlight) ring.available.Set();
      return BlockAt(ring.view, at);
    }
    // Another writer had taken it: put back what the claim replaced.
    uint32_t mine = ring.self;
    holder.compare_exchange_strong(mine, previous);
  }
}

void PostBlock(const Ring& ring, Block* block) {
  const uint32_t index = IndexOf(ring.view, block);
  if (index == kBlockCount) return;
  auto holder = std::atomic_ref(block->reserved);
  if (holder.load() != ring.self) return;
  // Taken and not yet posted, so the publish cursor has not passed it.
  const uint32_t at = CountOf(index, CursorsOf(ring.view).publish.load());
  std::atomic_ref(block->posted).store(Stamp(at));
  uint32_t mine = ring.self;
  holder.compare_exchange_strong(mine, 0);
  Publish(ring);
}

Block* TakeFilledBlock(const Ring& ring, uint32_t timeout_ms) {
  Cursors c = CursorsOf(ring.view);
  const bool forever = timeout_ms == kInfinite;
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  for (;;) {
    uint32_t at = c.read.load();
    const uint32_t published = c.publish.load();
    // Empty; also the reading of a ring whose cursors another process broke.
    if (published - at - 1 >= kBlockCount) {
      if (!WaitStep(ring, ring.filled, deadline, forever)) return nullptr;
      continue;
    }
    if (!c.read.compare_exchange_strong(at, at + 1)) continue;
    // Only one waiter wakes per publication; pass the word on while data is left.
    if (c.publish.load() != at + 1) ring.filled.Set();
    auto holder = Holder(ring.view, at);
    uint32_t claim = holder.load();
    if (!(claim & kSkipMark)) return BlockAt(ring.view, at);
    // Posted for a writer that died: hand it back unread, without the mark.
    holder.compare_exchange_strong(claim, 0);
    Returned(ring.view, at).store(Stamp(at));
    Release(ring);
  }
}

void ReturnBlock(const Ring& ring, Block* block) {
  const uint32_t index = IndexOf(ring.view, block);
  if (index == kBlockCount) return;
  // Taken by a reader and not yet returned, so the release cursor has not passed it.
  const uint32_t at = CountOf(index, CursorsOf(ring.view).release.load());
  std::atomic_ref(block->returned).store(Stamp(at));
  Release(ring);
}

bool ReclaimAbandoned(const Ring& ring) {
  Cursors c = CursorsOf(ring.view);
  // An endpoint that died between setting a flag and moving the cursor
  // over it (its claim already given up) left the move to whoever comes;
  // when nobody posts or returns after it, that is a waiter.
  bool moved = Release(ring);
  for (;;) {
    const uint32_t at = c.publish.load();
    if (Posted(ring.view, at).load() == Stamp(at)) {
      moved |= Publish(ring);
      continue;
    }
    auto holder = Holder(ring.view, at);
    uint32_t claim = holder.load();
    if (claim == 0 || Alive(ring, claim)) return moved;
    // Its holder is gone, so whatever it wrote is in place by now: it may
    // have posted the block since the look above.
    if (Posted(ring.view, at).load() == Stamp(at)) continue;
    // Not taken for this round (a claim left by a writer that died before
    // taking the block), or a broken reading of the cursors.
    if (c.write.load() - at - 1 >= kMaxInFlight) return moved;
    if (c.publish.load() != at) continue;
    // The dead holder took the block and never posted it; nobody else can
    // post it now. The mark keeps claims off it until its reader drops it.
    if (!holder.compare_exchange_strong(claim, kSkipMark | ring.self)) return moved;
    Posted(ring.view, at).store(Stamp(at));
    moved |= Publish(ring);
  }
}

uint32_t BlockLength(Block* block) {
  // Read once: the other process may change it under us.
  const uint32_t length = std::atomic_ref(block->length).load(std::memory_order_relaxed);
  return length < kPayloadSize ? length : kPayloadSize;
}

}  // namespace APP_CFG::IPC::detail
