#include "ipc_ring.h"

#include <atomic>
#include <chrono>
#include <cstring>

namespace APP_CFG::IPC::detail {
namespace {

using Clock = std::chrono::steady_clock;

struct Cursors {
  std::atomic_ref<uint32_t> release, read, publish, write;
};

Cursors CursorsOf(uint8_t* view) {
  auto* words = reinterpret_cast<uint32_t*>(view + kHeaderOffset);
  return {std::atomic_ref(words[0]), std::atomic_ref(words[1]), std::atomic_ref(words[2]),
          std::atomic_ref(words[3])};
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

std::atomic_ref<int32_t> Posted(uint8_t* view, uint32_t count) { return std::atomic_ref(BlockAt(view, count)->posted); }
std::atomic_ref<int32_t> Returned(uint8_t* view, uint32_t count) {
  return std::atomic_ref(BlockAt(view, count)->returned);
}

// Writers may hold at most 127 blocks ahead of the release cursor, so that
// one block always stays free and "full" differs from "empty".
constexpr uint32_t kMaxInFlight = kBlockCount - 1;

// Waits for the event until the deadline; false when the time is up or the
// wait failed.
bool WaitUntil(Event& event, Clock::time_point deadline, bool forever) {
  uint32_t ms = platform::kInfinite;
  if (!forever) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    ms = left > 0 ? uint32_t(std::min<int64_t>(left, platform::kInfinite - 1)) : 0;
  }
  return event.Wait(ms) == platform::WaitResult::kSignalled;
}

// Moves a cursor over every block whose flag is set, in ring order, clearing
// each flag on the way; whoever clears the flag of the block at the cursor
// moves it. Calls on_move with each position the cursor leaves.
template <typename Flag, typename OnMove>
void Advance(uint8_t* view, std::atomic_ref<uint32_t> cursor, Flag flag, OnMove on_move) {
  for (;;) {
    uint32_t at = cursor.load();
    int32_t set = 1;
    if (!flag(view, at).compare_exchange_strong(set, 0)) return;
    uint32_t expected = at;
    if (!cursor.compare_exchange_strong(expected, at + 1)) {
      // The cursor had moved on and this flag belongs to the block's next
      // round: put it back for whoever reaches it, and look again.
      flag(view, at).store(1);
      continue;
    }
    on_move(at);
  }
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

Block* TakeFreeBlock(uint8_t* view, Event& available, uint32_t timeout_ms) {
  Cursors c = CursorsOf(view);
  const bool forever = timeout_ms == kInfinite;
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  for (;;) {
    uint32_t at = c.write.load();
    if (at - c.release.load() >= kMaxInFlight) {
      if (!WaitUntil(available, deadline, forever)) return nullptr;
      continue;
    }
    if (c.write.compare_exchange_strong(at, at + 1)) {
      // Only one waiter wakes per release; pass the word on while room is left.
      if (at + 1 - c.release.load() < kMaxInFlight) available.Set();
      return BlockAt(view, at);
    }
  }
}

void PostBlock(uint8_t* view, Block* block, Event& filled) {
  const uint32_t index = IndexOf(view, block);
  if (index == kBlockCount) return;
  Cursors c = CursorsOf(view);
  std::atomic_ref(block->posted).store(1);
  Advance(view, c.publish, Posted, [&](uint32_t at) {
    // A reader that had caught up may be waiting.
    if (at == c.read.load()) filled.Set();
  });
}

Block* TakeFilledBlock(uint8_t* view, Event& filled, uint32_t timeout_ms) {
  Cursors c = CursorsOf(view);
  const bool forever = timeout_ms == kInfinite;
  const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeout_ms);
  for (;;) {
    uint32_t at = c.read.load();
    const uint32_t published = c.publish.load();
    // Empty; also the reading of a ring whose cursors another process broke.
    if (published - at - 1 >= kBlockCount) {
      if (!WaitUntil(filled, deadline, forever)) return nullptr;
      continue;
    }
    if (c.read.compare_exchange_strong(at, at + 1)) {
      // Only one waiter wakes per publication; pass the word on while data is left.
      if (c.publish.load() != at + 1) filled.Set();
      return BlockAt(view, at);
    }
  }
}

void ReturnBlock(uint8_t* view, Block* block, Event& available) {
  const uint32_t index = IndexOf(view, block);
  if (index == kBlockCount) return;
  Cursors c = CursorsOf(view);
  std::atomic_ref(block->returned).store(1);
  Advance(view, c.release, Returned, [&](uint32_t at) {
    // A writer that had found the ring full may be waiting.
    if (c.write.load() - at == kMaxInFlight) available.Set();
  });
}

uint32_t BlockLength(Block* block) {
  // Read once: the other process may change it under us.
  const uint32_t length = std::atomic_ref(block->length).load(std::memory_order_relaxed);
  return length < kPayloadSize ? length : kPayloadSize;
}

}  // namespace APP_CFG::IPC::detail
