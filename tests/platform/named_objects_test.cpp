// Named shared memory and auto-reset events: the signal rules the channel
// relies on, within one process and across processes, slot locks that tell
// whether a holder lives, and the refusal of objects that are not ours.
#include "platform/named_objects.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "../support/child_process.h"

namespace {

using platform::NamedEvent;
using platform::SharedMemory;
using platform::WaitResult;
using test_support::ForkChild;
using test_support::Reap;

std::string UniqueName(const char* what) {
  static int serial = 0;
  return "test_" + std::string(what) + "_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
}

bool Exists(const std::string& name) {
  const int fd = shm_open(("/lumetto." + name).c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

TEST(NamedEvent, AutoResetRules) {
  auto event = NamedEvent::Create(UniqueName("event"));
  ASSERT_TRUE(event);
  // Created not set; waits time out.
  EXPECT_EQ(event->Wait(0), WaitResult::kTimeout);
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(event->Wait(30), WaitResult::kTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(29));
  // A set event stays set until one wait consumes it; a second Set adds nothing.
  event->Set();
  event->Set();
  EXPECT_EQ(event->Wait(0), WaitResult::kSignalled);
  EXPECT_EQ(event->Wait(0), WaitResult::kTimeout);
  // Reset clears it.
  event->Set();
  event->Reset();
  EXPECT_EQ(event->Wait(0), WaitResult::kTimeout);
}

TEST(NamedEvent, EachSetReleasesOneWaiterOfAnotherProcess) {
  const std::string name = UniqueName("event");
  auto event = NamedEvent::Create(name);
  ASSERT_TRUE(event);
  // Each child says it is about to wait on a ready event of its own (two Sets
  // of one event before anybody waits would be a single signal), then waits
  // up to 1.5 s and exits 0 when released, 1 when timed out.
  int children = 0;
  auto waiter = [&](std::unique_ptr<NamedEvent>& ready) {
    const std::string readyName = name + "_ready" + std::to_string(++children);
    ready = NamedEvent::Create(readyName);
    return ForkChild([&] {
      auto mine = NamedEvent::Open(name);
      auto told = NamedEvent::Open(readyName);
      if (!mine || !told) return 2;
      told->Set();
      return mine->Wait(1500) == WaitResult::kSignalled ? 0 : 1;
    });
  };
  std::unique_ptr<NamedEvent> ready1, ready2;
  const pid_t first = waiter(ready1);
  const pid_t second = waiter(ready2);
  ASSERT_TRUE(ready1 && ready2);
  ASSERT_EQ(ready1->Wait(5000), WaitResult::kSignalled);
  ASSERT_EQ(ready2->Wait(5000), WaitResult::kSignalled);
  // Two quick Sets release both waiters, even if neither has run yet; a
  // third finds nobody and stays set.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  event->Set();
  event->Set();
  event->Set();
  EXPECT_EQ(Reap(first), 0);
  EXPECT_EQ(Reap(second), 0);
  EXPECT_EQ(event->Wait(0), WaitResult::kSignalled);

  // One Set with two waiters: exactly one is released.
  std::unique_ptr<NamedEvent> ready3, ready4;
  const pid_t third = waiter(ready3);
  const pid_t fourth = waiter(ready4);
  ASSERT_TRUE(ready3 && ready4);
  ASSERT_EQ(ready3->Wait(5000), WaitResult::kSignalled);
  ASSERT_EQ(ready4->Wait(5000), WaitResult::kSignalled);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  event->Set();
  EXPECT_EQ(Reap(third) + Reap(fourth), 1);
  EXPECT_EQ(event->Wait(0), WaitResult::kTimeout);
}

TEST(NamedEvent, ThreadsShareSignalsWithoutLoss) {
  auto event = NamedEvent::Create(UniqueName("event"));
  ASSERT_TRUE(event);
  constexpr int kSignals = 20000;
  std::atomic<int> taken{0};
  std::atomic<bool> done{false};
  auto consumer = [&] {
    while (!done)
      if (event->Wait(20) == WaitResult::kSignalled) ++taken;
  };
  std::thread a(consumer), b(consumer);
  // Each Set follows the previous signal's consumption, so none may merge;
  // consumers time out and re-register all the while.
  int lost = 0;
  for (int i = 0; i < kSignals && !lost; ++i) {
    const int before = taken;
    event->Set();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (taken == before && !lost)
      if (std::chrono::steady_clock::now() > limit) lost = i + 1;
  }
  EXPECT_EQ(lost, 0) << "signal lost";
  done = true;
  a.join();
  b.join();
  EXPECT_EQ(taken, kSignals);
}

TEST(SharedMemory, CreatorMakesZeroedOwnerOnlyObjectAndRemovesIt) {
  const std::string name = UniqueName("mem");
  {
    auto created = SharedMemory::Create(name, 10000);
    ASSERT_TRUE(created);
    auto opened = SharedMemory::Open(name, 10000);
    ASSERT_TRUE(opened);
    EXPECT_EQ(static_cast<uint8_t*>(opened->Data())[9999], 0);
    static_cast<uint8_t*>(created->Data())[9999] = 7;
    EXPECT_EQ(static_cast<uint8_t*>(opened->Data())[9999], 7);
    // The size must be what the opener expects.
    EXPECT_FALSE(SharedMemory::Open(name, 20000));
  }
  EXPECT_FALSE(Exists(name));
  EXPECT_FALSE(SharedMemory::Open(name, 10000));
}

TEST(SharedMemory, ATakenNameIsNeitherReplacedNorRemoved) {
  // Whatever holds the name (here a leftover of ours) stays, with its bytes;
  // the creator is told no and picks another name.
  const std::string name = UniqueName("mem");
  const std::string path = "/lumetto." + name;
  const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "mine", 4), 4);
  close(fd);
  EXPECT_FALSE(SharedMemory::Create(name, 4));
  EXPECT_FALSE(NamedEvent::Create(name));
  auto kept = SharedMemory::Open(name, 4);
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::memcmp(kept->Data(), "mine", 4), 0);

  // A creator whose name has come to stand for another object by the time
  // it goes leaves that object alone.
  const std::string other = UniqueName("mem");
  auto created = SharedMemory::Create(other, 64);
  ASSERT_TRUE(created);
  ASSERT_EQ(shm_unlink(("/lumetto." + other).c_str()), 0);
  auto replacement = SharedMemory::Create(other, 64);
  ASSERT_TRUE(replacement);
  created.reset();
  EXPECT_TRUE(Exists(other));
  replacement.reset();
  EXPECT_FALSE(Exists(other));
  shm_unlink(path.c_str());
}

TEST(SharedMemory, SlotLocksTellWhetherTheirHolderLives) {
  const std::string name = UniqueName("slots");
  auto created = SharedMemory::Create(name, 64);
  auto mine = SharedMemory::Open(name, 64);
  ASSERT_TRUE(created && mine);
  // Two mappings of one process exclude each other.
  ASSERT_TRUE(mine->TryLockSlot(7));
  EXPECT_TRUE(mine->TryLockSlot(7));  // held already, by this mapping
  EXPECT_FALSE(created->TryLockSlot(7));
  EXPECT_TRUE(created->SlotHeldElsewhere(7));
  EXPECT_FALSE(mine->SlotHeldElsewhere(7));
  EXPECT_FALSE(created->SlotHeldElsewhere(8));
  // The slot is free again once its mapping goes.
  mine.reset();
  EXPECT_FALSE(created->SlotHeldElsewhere(7));

  // A process that holds a slot and is killed lets it go.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t holder = ForkChild([&] {
    auto memory = SharedMemory::Open(name, 64);
    if (!memory || !memory->TryLockSlot(0x7FFFFFFF)) return 1;
    if (write(ready[1], "r", 1) != 1) return 2;
    for (;;) pause();
  });
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_TRUE(created->SlotHeldElsewhere(0x7FFFFFFF));
  kill(holder, SIGKILL);
  EXPECT_EQ(Reap(holder), -1);
  EXPECT_FALSE(created->SlotHeldElsewhere(0x7FFFFFFF));
  close(ready[0]);
  close(ready[1]);
}

TEST(SharedMemory, RefusesBadNamesAndObjectsOthersCanReach) {
  for (const char* bad : {"", "a/b", "a\\b", "with space", "tab\there", "\x7f"})
    EXPECT_FALSE(SharedMemory::Create(bad, 64)) << bad;
  EXPECT_FALSE(SharedMemory::Create(std::string(platform::kMaxNameLength + 1, 'x'), 64));
  EXPECT_TRUE(platform::IsValidObjectName(std::string(platform::kMaxNameLength, 'x')));

  // Readable by the group: refused by openers.
  const std::string name = UniqueName("open");
  const int fd = shm_open(("/lumetto." + name).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 64), 0);
  ASSERT_EQ(fchmod(fd, 0640), 0);
  close(fd);
  EXPECT_FALSE(SharedMemory::Open(name, 64));
  EXPECT_FALSE(NamedEvent::Open(name));
  shm_unlink(("/lumetto." + name).c_str());
}

TEST(SharedMemory, ObjectsOfAnotherUserAreNeverAdoptedOrOpened) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  const std::string name = UniqueName("foreign");
  // Another user makes the object, owner-only, and keeps it.
  const pid_t child = ForkChild([&] {
    if (setuid(test_support::kOtherUser) != 0) return 2;
    return SharedMemory::Create(name, 4096).release() ? 0 : 1;  // kept: the name outlives the child
  });
  ASSERT_EQ(Reap(child), 0);
  ASSERT_TRUE(Exists(name));
  EXPECT_FALSE(SharedMemory::Create(name, 4096));
  EXPECT_FALSE(SharedMemory::Open(name, 4096));
  EXPECT_FALSE(NamedEvent::Create(name));
  EXPECT_TRUE(Exists(name));
  shm_unlink(("/lumetto." + name).c_str());
}

}  // namespace
