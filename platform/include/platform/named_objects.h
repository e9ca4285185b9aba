// Named kernel objects shared between processes of one user: shared memory
// opened by name, and auto-reset events with time-outs. They stand where the
// channel code expects named file mappings and named events.
//
// Both live in POSIX shared memory (one object per name, prefixed so they
// never meet other programs' objects). An event is one 32-bit futex word in
// an object of its own, so any process that maps it can set, reset and wait.
//
// Security: objects are created owner-only and only under a name that is free
// (a creator never adopts, replaces or removes an object it did not make), and
// an opener refuses an object not owned by the current user or readable by
// others. Names hold at most kMaxNameLength graphic ASCII characters other
// than '/' and '\'.
//
// Results: factories return null on failure; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Waits with this time-out never time out.
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;
inline constexpr size_t kMaxNameLength = 160;

// Whether a name (without prefix) can name an object.
bool IsValidObjectName(std::string_view name);

// A mapped shared memory object. The creator removes the name when it is
// destroyed, unless the name has come to stand for another object by then;
// mappings already made stay valid until their owners let go.
class SharedMemory {
 public:
  // Makes a new zero-filled object of `size` bytes. Fails when anything at
  // all already has the name (the caller picks another).
  static std::unique_ptr<SharedMemory> Create(std::string_view name, size_t size);
  // Maps an existing object of exactly `size` bytes owned by the current user.
  static std::unique_ptr<SharedMemory> Open(std::string_view name, size_t size);

  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  void* Data() const { return data_; }
  size_t Size() const { return size_; }

  // Advisory locks on single slots (byte offsets) of the object, held by this
  // mapping rather than by the process, so that two mappings in one process
  // exclude each other too. A lock ends with the mapping or with the process,
  // however the process ends: a held slot says its holder is alive.
  // TryLockSlot takes the slot when nobody else holds it.
  bool TryLockSlot(uint32_t slot);
  // Whether another mapping (of any process) holds the slot.
  bool SlotHeldElsewhere(uint32_t slot) const;

 private:
  SharedMemory(std::string path, int fd, void* data, size_t size, bool owner)
      : path_(std::move(path)), fd_(fd), data_(data), size_(size), owner_(owner) {}

  std::string path_;
  int fd_;  // kept open: the slot locks live on it
  void* data_;
  size_t size_;
  bool owner_;  // made by this object, so its name is ours to remove
};

enum class WaitResult { kSignalled, kTimeout, kFailed };

// An auto-reset event: a Set releases exactly one waiter, or, with nobody
// waiting, leaves the event set until one wait consumes it. Setting a set
// event changes nothing.
class NamedEvent {
 public:
  // Creates the event, not set.
  static std::unique_ptr<NamedEvent> Create(std::string_view name);
  static std::unique_ptr<NamedEvent> Open(std::string_view name);

  void Set();
  void Reset();
  WaitResult Wait(uint32_t timeout_ms);

 private:
  explicit NamedEvent(std::unique_ptr<SharedMemory> memory) : memory_(std::move(memory)) {}
  uint32_t* Word() const { return static_cast<uint32_t*>(memory_->Data()); }

  std::unique_ptr<SharedMemory> memory_;
};

}  // namespace platform
