#include "platform/named_objects.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>

namespace platform {
namespace {

// Keeps our objects apart from every other program's in /dev/shm.
constexpr std::string_view kPrefix = "/lumetto.";

std::string PathOf(std::string_view name) { return std::string(kPrefix) + std::string(name); }

// Whether the object behind fd is one we may use: a regular file of ours
// that nobody else can read or write, of the expected size.
bool Trusted(int fd, size_t size) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0 &&
         size_t(st.st_size) == size;
}

void* Map(int fd, size_t size) {
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return data == MAP_FAILED ? nullptr : data;
}

// Whether the name still stands for the object open on fd.
bool NameStandsFor(const std::string& path, int fd) {
  struct stat mine {
  }, named{};
  const int other = shm_open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (other < 0) return false;
  const bool same =
      fstat(other, &named) == 0 && fstat(fd, &mine) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
  close(other);
  return same;
}

struct flock SlotLock(short type, uint32_t slot) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = off_t(slot);
  lock.l_len = 1;
  return lock;
}

// The event word: bit 0 is the set state; the waiters count from bit 1 and the
// wake-ups handed to them (not yet taken) from bit 16. A Set with more waiters
// than wake-ups hands out one more instead of setting the event, which is how
// one Set releases exactly one waiter even before it runs.
constexpr uint32_t kSetBit = 1;
constexpr uint32_t kOneWaiter = 1u << 1;
constexpr uint32_t kOneWakeup = 1u << 16;
constexpr uint32_t Waiters(uint32_t v) { return (v >> 1) & 0x7FFF; }
constexpr uint32_t Wakeups(uint32_t v) { return v >> 16; }

long Futex(uint32_t* word, int op, uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

bool IsValidObjectName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name)
    if (c <= ' ' || c > '~' || c == '/' || c == '\\') return false;
  return true;
}

std::unique_ptr<SharedMemory> SharedMemory::Create(std::string_view name, size_t size) {
  if (!IsValidObjectName(name) || size == 0) return nullptr;
  const std::string path = PathOf(name);
  // Never take over a name: whatever holds it (another process's live
  // channel, a squatter, a leftover) stays as it is.
  const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  // The mode given to shm_open passes through the umask; make it exact.
  void* data = fchmod(fd, 0600) == 0 && ftruncate(fd, off_t(size)) == 0 ? Map(fd, size) : nullptr;
  if (!data) {
    // Made by us a moment ago; still check, since another process of ours
    // could have removed it and made its own.
    if (NameStandsFor(path, fd)) shm_unlink(path.c_str());
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SharedMemory>(new SharedMemory(path, fd, data, size, true));
}

std::unique_ptr<SharedMemory> SharedMemory::Open(std::string_view name, size_t size) {
  if (!IsValidObjectName(name) || size == 0) return nullptr;
  const std::string path = PathOf(name);
  const int fd = shm_open(path.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  void* data = Trusted(fd, size) ? Map(fd, size) : nullptr;
  if (!data) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<SharedMemory>(new SharedMemory(path, fd, data, size, false));
}

SharedMemory::~SharedMemory() {
  munmap(data_, size_);
  if (owner_ && NameStandsFor(path_, fd_)) shm_unlink(path_.c_str());
  close(fd_);
}

bool SharedMemory::TryLockSlot(uint32_t slot) {
  struct flock lock = SlotLock(F_WRLCK, slot);
  return fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

bool SharedMemory::SlotHeldElsewhere(uint32_t slot) const {
  struct flock lock = SlotLock(F_WRLCK, slot);
  // When the question cannot be asked, say held: a live holder taken for
  // dead would have its block given away.
  if (fcntl(fd_, F_OFD_GETLK, &lock) != 0) return true;
  return lock.l_type != F_UNLCK;
}

std::unique_ptr<NamedEvent> NamedEvent::Create(std::string_view name) {
  auto memory = SharedMemory::Create(name, sizeof(uint32_t));
  return memory ? std::unique_ptr<NamedEvent>(new NamedEvent(std::move(memory))) : nullptr;
}

std::unique_ptr<NamedEvent> NamedEvent::Open(std::string_view name) {
  auto memory = SharedMemory::Open(name, sizeof(uint32_t));
  return memory ? std::unique_ptr<NamedEvent>(new NamedEvent(std::move(memory))) : nullptr;
}

void NamedEvent::Set() {
  std::atomic_ref<uint32_t> word(*Word());
  uint32_t v = word.load();
  for (;;) {
    const bool handOut = Waiters(v) > Wakeups(v);
    if (!handOut && (v & kSetBit)) return;
    if (word.compare_exchange_weak(v, handOut ? v + kOneWakeup : v | kSetBit)) {
      if (handOut) Futex(Word(), FUTEX_WAKE, 1, nullptr);
      return;
    }
  }
}

void NamedEvent::Reset() { std::atomic_ref<uint32_t>(*Word()).fetch_and(~kSetBit); }

WaitResult NamedEvent::Wait(uint32_t timeout_ms) {
  std::atomic_ref<uint32_t> word(*Word());
  const int64_t deadline = timeout_ms == kInfinite ? INT64_MAX : NowNs() + int64_t(timeout_ms) * 1'000'000;
  uint32_t v = word.load();
  for (;;) {
    if (v & kSetBit) {
      if (word.compare_exchange_weak(v, v & ~kSetBit)) return WaitResult::kSignalled;
    } else if (timeout_ms == 0) {
      return WaitResult::kTimeout;
    } else if (Waiters(v) == 0x7FFF) {
      return WaitResult::kFailed;
    } else if (word.compare_exchange_weak(v, v + kOneWaiter)) {
      break;
    }
  }
  // Registered as a waiter: take a wake-up (or the set state) when there is
  // one, else sleep on the word until it changes or the time is up.
  v = word.load();
  for (;;) {
    if (Wakeups(v) > 0) {
      if (word.compare_exchange_weak(v, v - kOneWakeup - kOneWaiter)) return WaitResult::kSignalled;
      continue;
    }
    if (v & kSetBit) {
      if (word.compare_exchange_weak(v, (v & ~kSetBit) - kOneWaiter)) return WaitResult::kSignalled;
      continue;
    }
    const int64_t left = deadline - NowNs();
    if (left <= 0) {
      if (word.compare_exchange_weak(v, v - kOneWaiter)) return WaitResult::kTimeout;
      continue;
    }
    const timespec ts{time_t(left / 1'000'000'000), long(left % 1'000'000'000)};
    const bool finite = deadline != INT64_MAX;
    if (Futex(Word(), FUTEX_WAIT, v, finite ? &ts : nullptr) != 0 && errno != EAGAIN && errno != EINTR &&
        errno != ETIMEDOUT) {
      word.fetch_sub(kOneWaiter);
      return WaitResult::kFailed;
    }
    v = word.load();
  }
}

}  // namespace platform
