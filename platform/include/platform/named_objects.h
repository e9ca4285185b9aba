// Named kernel objects shared between processes of one user: shared memory
// opened by name, and auto-reset events with time-outs. They stand where the
// channel code expects named file mappings and named events.
//
// Both live in POSIX shared memory (one object per name, prefixed so they
// never meet other programs' objects). An event is one 32-bit futex word in
// an object of its own, so any process that maps it can set, reset and wait.
//
// Security: objects are created owner-only, a creator never adopts an object
// that someone else made under its name, and an opener refuses an object not
// owned by the current user or readable by others. Names hold at most
// kMaxNameLength graphic ASCII characters other than '/' and '\'.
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
// destroyed; mappings already made stay valid until their owners let go.
class SharedMemory {
 public:
  // Makes a new zero-filled object of `size` bytes. Fails when the name is
  // held by a live object of another user; a leftover of ours from a process
  // that died is replaced.
  static std::unique_ptr<SharedMemory> Create(std::string_view name, size_t size);
  // Maps an existing object of exactly `size` bytes owned by the current user.
  static std::unique_ptr<SharedMemory> Open(std::string_view name, size_t size);

  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  void* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  SharedMemory(std::string path, void* data, size_t size, bool owner)
      : path_(std::move(path)), data_(data), size_(size), owner_(owner) {}

  std::string path_;
  void* data_;
  size_t size_;
  bool owner_;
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
