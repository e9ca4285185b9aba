// The block ring inside a channel's mapping: layout and the lock-free moves
// of its four cursors. Callers hand in the mapped view and the channel's
// events; nothing here knows how either was obtained.
//
// The cursor words count blocks taken, published, read and released since
// the ring was laid out (a block's index is the count mod 128), so a
// compare-exchange made on a stale reading can never succeed after the ring
// has come round to the same block.
#pragma once

#include <cstdint>

#include "corekit/ipc.h"

namespace APP_CFG::IPC::detail {

// Zero-fills the view and links the blocks; all cursors start at 0.
void LayOutRing(uint8_t* view);

// Writers: the next free block, waiting on `available` while the ring is full.
Block* TakeFreeBlock(uint8_t* view, Event& available, uint32_t timeout_ms);
void PostBlock(uint8_t* view, Block* block, Event& filled);

// Readers: the next published block, waiting on `filled` while it is empty.
Block* TakeFilledBlock(uint8_t* view, Event& filled, uint32_t timeout_ms);
void ReturnBlock(uint8_t* view, Block* block, Event& available);

// The payload length of a block, never more than a payload holds.
uint32_t BlockLength(Block* block);

}  // namespace APP_CFG::IPC::detail
