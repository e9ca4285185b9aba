// The block ring inside a channel's mapping: layout and the lock-free moves
// of its four cursors. Callers hand in the mapped view, the channel's events
// and who they are; nothing here knows how any of it was obtained.
//
// The cursor words count blocks taken, published, read and released since
// the ring was laid out (a block's index is the count mod 128), so a
// compare-exchange made on a stale reading can never succeed after the ring
// has come round to the same block. A block's posted and returned flags hold
// the count the cursor moves to when it passes the block (the block's count
// plus one, never 0 for a round that can be current), so a flag is never
// cleared and a process that dies in the middle of a cursor move leaves
// nothing half done: whoever comes next finishes the move.
//
// Endpoints that die. Every endpoint holds a lock on a slot of the mapping
// under an id of its own for as long as it lives, and the lock ends with the
// process however it ends. A writer claims a block under its id (in the
// block's reserved word) before it takes the block, and gives the claim up
// once the block is posted. When the publish cursor stands at a block taken
// by an endpoint whose slot is no longer held, any endpoint marks the block
// skipped (the mark and its own id in the same word) and posts it; the reader
// that takes a marked block returns it unread. So nothing a dead writer left
// half written reaches a reader, nothing is published twice, and the blocks
// behind it flow again. Waits look again every 50 ms for such blocks (and for
// a wake-up that a dying process never gave).
#pragma once

#include <cstdint>

#include "corekit/ipc.h"

namespace APP_CFG::IPC::detail {

// What the ring calls need of the endpoint that calls them.
struct Ring {
  uint8_t* view;
  Event& available;
  Event& filled;
  // Its slot locks tell which endpoints are alive.
  platform::SharedMemory& memory;
  // This endpoint's id, its slot locked by it.
  uint32_t self;
};

// Endpoint ids are nonzero and below this bit, which marks a skipped block.
inline constexpr uint32_t kSkipMark = 0x80000000u;

// Zero-fills the view and links the blocks; all cursors start at 0.
void LayOutRing(uint8_t* view);

// Writers: the next free block, waiting on `available` while the ring is full.
Block* TakeFreeBlock(const Ring& ring, uint32_t timeout_ms);
// Publishes a block this endpoint took; anything else is ignored.
void PostBlock(const Ring& ring, Block* block);

// Readers: the next published block, waiting on `filled` while it is empty.
Block* TakeFilledBlock(const Ring& ring, uint32_t timeout_ms);
void ReturnBlock(const Ring& ring, Block* block);

// Posts, as skipped, blocks at the publish cursor whose writer died before
// posting them, and finishes cursor moves that an endpoint left undone when
// it died. True when a cursor moved.
bool ReclaimAbandoned(const Ring& ring);

// The payload length of a block, never more than a payload holds.
uint32_t BlockLength(Block* block);

}  // namespace APP_CFG::IPC::detail
