// APP_CFG::IPC: one-way shared-memory channels between processes of one user.
//
// A Server creates a named channel and reads from it; a Client opens an
// existing channel by name and writes into it. A channel is a ring of 128
// blocks of 64 KiB in one named mapping plus three named auto-reset events
// (space available, data filled, done). Any number of writers and readers in
// any processes may share a channel: cursors move by compare-exchange on the
// shared words, no lock is taken, and kernel events are touched only when the
// ring turns empty or full. A Listener runs a thread that waits on one event
// and calls a handler; a Property frames one message (id, size, value).
//
// Names are UTF-16 (they travel inside messages), 1 to 127 graphic ASCII
// characters other than '/' and '\'; other names are refused. An endpoint
// that did not open (refused name, missing channel, someone else's objects)
// touches no memory: GetBlock returns null, Read and Write return 0.
//
// The shared memory is written by another process and is never trusted:
// indices are reduced to the ring and lengths to the payload before use.
//
// A writer that dies (however) while it holds a block does not wedge the
// channel: once its process is gone, the block is passed over, unread, and
// the blocks behind it reach the readers. What it had written is lost;
// nothing is delivered twice or half written.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/named_objects.h"

namespace APP_CFG::IPC {

using Event = platform::NamedEvent;

inline constexpr uint32_t kInfinite = platform::kInfinite;
inline constexpr uint32_t kBlockCount = 128;
inline constexpr uint32_t kPayloadSize = 65536;
// A message (8 bytes of id and size, then the value) must fit in one block.
inline constexpr uint32_t kMaxValueSize = kPayloadSize - 8;
inline constexpr uint32_t kMaxNameLength = 127;

struct Block {
  uint32_t index;     // 0 to 127, never changes
  uint32_t next;      // (index + 1) mod 128
  uint32_t previous;  // (index - 1) mod 128
  // Set once a reader (returned) or writer (posted) is done with the block,
  // to the value its cursor takes on passing the block (the cursors count
  // blocks from the start, so block 0's first round sets 1); the flag keeps
  // it until the block's next round sets the next.
  int32_t returned;
  int32_t posted;
  uint32_t length;    // payload bytes written, 0 to 65,536
  uint32_t reserved;  // the ring's own: who holds the block (0 when nobody)
  uint8_t payload[kPayloadSize];
};
static_assert(sizeof(Block) == 65564);
static_assert(offsetof(Block, returned) == 12 && offsetof(Block, posted) == 16 && offsetof(Block, length) == 20 &&
              offsetof(Block, payload) == 28);

namespace detail {
struct Ring;
}

inline constexpr size_t kHeaderOffset = size_t(kBlockCount) * sizeof(Block);
inline constexpr size_t kMappingSize = kHeaderOffset + 16;
static_assert(kHeaderOffset == 8'392'192 && kMappingSize == 8'392'208);

class Channel {
 public:
  virtual ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  const char16_t* GetName() const { return name_; }
  Event* GetAvailableEvent() const { return available_.get(); }
  Event* GetFilledEvent() const { return filled_.get(); }
  Event* GetDoneEvent() const { return done_.get(); }
  // Whether opening succeeded (all objects held and mapped).
  bool IsOpen() const { return view_ != nullptr; }

 protected:
  Channel() = default;
  // Copies a valid name; false (and an empty name) otherwise.
  bool SetName(const char16_t* name);
  // Makes (server) or opens (client) the events and the mapping, in that
  // order, stopping at the first that fails; what was made stays held. A
  // creator makes only objects whose names are free.
  bool Open(bool create);
  // Lets go of everything Open made or opened.
  void Close();
  uint8_t* View() const { return view_; }
  // What the ring calls need of this endpoint; only while open.
  detail::Ring OnRing() const;

 private:
  char16_t name_[kMaxNameLength + 1] = {};
  std::unique_ptr<Event> available_;
  std::unique_ptr<Event> filled_;
  std::unique_ptr<Event> done_;
  std::unique_ptr<platform::SharedMemory> mapping_;
  uint32_t id_ = 0;  // ours on the ring; its slot in the mapping is locked while we live
  uint8_t* view_ = nullptr;
};

class Server : public Channel {
 public:
  // Names the channel "IPC_<process>_<thread>_<counter>_<random>" and
  // creates it. The random part (16 hex digits) keeps the name from being
  // guessed in advance or shared with a server of another PID namespace; a
  // name whose objects exist already is left alone and another drawn.
  Server();
  ~Server() override;

  // The next filled block, or null when no data came within the time.
  Block* GetBlock(uint32_t timeout_ms);
  // Hands a block taken with GetBlock back to the writers.
  void ReturnBlock(Block* block);
  // Takes one block and copies up to capacity payload bytes (the rest of the
  // block is dropped); stores the block's index when index_out is given.
  // Returns the bytes copied, 0 when no block came.
  uint32_t Read(void* buffer, uint32_t capacity, uint32_t* index_out, uint32_t timeout_ms);
  // Passes over blocks whose writer died before posting them, so that the
  // blocks behind them can be read. Waits in GetBlock and Read do this on
  // their own; a listener does it while it waits for its event.
  void ReclaimAbandonedBlocks();

 protected:
  // Creates the channel under the first name from next_name whose objects
  // do not exist yet, trying a few names.
  explicit Server(const std::function<std::u16string()>& next_name);
};

class Client : public Channel {
 public:
  // An endpoint with no channel.
  Client() = default;
  // Opens the existing channel of that name.
  explicit Client(const char16_t* name);
  ~Client() override;

  // The next free block, or null when no space came within the time.
  Block* GetBlock(uint32_t timeout_ms);
  // Publishes a block taken with GetBlock (its length set) to readers.
  void PostBlock(Block* block);
  // Writes min(length, 65,536) bytes as one block and returns that count, or
  // 0 when no block came; larger data takes further calls.
  uint32_t Write(const void* data, uint32_t length, uint32_t* index_out, uint32_t timeout_ms);
  // 1 when the space-available event is set within the time (consuming it).
  int WaitAvailable(uint32_t timeout_ms);
};

class Listener {
 public:
  // The handler's result is ignored.
  using Handler = uint32_t (*)(void* user);

  Listener(Handler handler, void* user, bool signal_done);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // Starts a thread (a little above normal priority where allowed) that waits
  // on event in 50 ms steps; each time it is set, calls the handler and, with
  // signal_done, sets the server's done event. 1 when running (also when it
  // already was), 0 without a server or event or when no thread starts.
  int Start(Server* server, Event* event);
  // Asks the thread to end and reaps it, also when it has not begun to run.
  // A thread still busy after timeout_ms is reported and still waited for:
  // its handler may be using its owner's objects, so it is never abandoned.
  void Stop(uint32_t timeout_ms = kInfinite);
  bool IsRunning() const { return thread_.joinable(); }

 private:
  void ThreadProcedure();

  Handler handler_;
  void* user_;
  const bool signalDone_;
  Server* server_ = nullptr;
  Event* event_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex endLock_;
  std::condition_variable endSignal_;
  bool ended_ = false;
};

// One message: a 32-bit id, a 32-bit value size S and S value bytes.
class Property {
 public:
  // A zero-filled receive buffer.
  explicit Property(uint32_t buffer_size);
  // A message holding a copy of size bytes of value (zeros when value is null).
  Property(uint32_t id, uint32_t size, const void* value);
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // 0 when the buffer is too small to hold the field.
  uint32_t Id() const;
  uint32_t Size() const;
  uint8_t* Value() { return buffer_.size() >= 8 ? buffer_.data() + 8 : nullptr; }
  const uint8_t* Value() const { return buffer_.size() >= 8 ? buffer_.data() + 8 : nullptr; }
  uint8_t* Buffer() { return buffer_.data(); }
  const uint8_t* Buffer() const { return buffer_.data(); }
  uint32_t BufferSize() const { return uint32_t(buffer_.size()); }
  // Whether a message of which bytes_read bytes arrived holds all of the
  // value its size claims; a claimed size is never used before this says so.
  bool IsWhole(uint32_t bytes_read) const;

 private:
  std::vector<uint8_t> buffer_;
};

}  // namespace APP_CFG::IPC
