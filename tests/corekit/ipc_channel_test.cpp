// Channels: naming, endpoints that did not open, the block calls at their
// edges (large writes, short reads, a full ring, out-of-order posting), the
// listener's life cycle, messages, and refusing another user's channel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../support/child_process.h"
#include "corekit/ipc.h"

namespace {

using namespace APP_CFG::IPC;

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out += char(*text);
  return out;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t first) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(first + i * 7);
  return bytes;
}

struct Channel : ::testing::Test {
  Server server;
  Client client{server.GetName()};
  void SetUp() override {
    ASSERT_TRUE(server.IsOpen());
    ASSERT_TRUE(client.IsOpen());
  }
};

bool IsHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Exits 0 when the first two default servers of this process carry the
// counter values 2 and 3, each followed by a random part of its own.
void CheckFirstTwoNames() {
  bool ok;
  {
    Server first, second;
    const std::string prefix = "IPC_" + std::to_string(getpid()) + "_" + std::to_string(gettid()) + "_";
    const std::string a = Narrow(first.GetName()), b = Narrow(second.GetName());
    const std::string randomA = a.substr(std::min(a.size(), prefix.size() + 5));
    const std::string randomB = b.substr(std::min(b.size(), prefix.size() + 5));
    ok = a.starts_with(prefix + "0002_") && b.starts_with(prefix + "0003_") && randomA.size() == 16 && IsHex(randomA) &&
         IsHex(randomB) && randomA != randomB;
  }
  std::_Exit(ok ? 0 : 1);
}

TEST(ChannelNames, DefaultServersCountFromTwoInEachProcessAndAddARandomPart) {
  // Re-run in a fresh process, so no earlier test has used the counter.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckFirstTwoNames(), ::testing::ExitedWithCode(0), "");
}

// A server whose names come from a list, as a clash would give them.
struct ListedServer : Server {
  explicit ListedServer(std::vector<std::u16string> names)
      : Server([names, next = size_t(0)]() mutable { return next < names.size() ? names[next++] : u""; }) {}
};

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

TEST(ChannelNames, ObjectsUnderTheChosenNameAreNeitherUsedNorRemoved) {
  // A live server, as another PID namespace would have it under the same
  // name: a second server picks another name and the first keeps working.
  Server first;
  ASSERT_TRUE(first.IsOpen());
  const std::u16string taken = first.GetName();
  const std::u16string fresh = Wide("IPC_fresh_" + std::to_string(getpid()));
  {
    ListedServer second({taken, fresh});
    ASSERT_TRUE(second.IsOpen());
    EXPECT_EQ(std::u16string(second.GetName()), fresh);
  }
  Client writer(taken.c_str());
  ASSERT_TRUE(writer.IsOpen());
  ASSERT_EQ(writer.Write("live", 4, nullptr, 100), 4u);
  char got[8] = {};
  EXPECT_EQ(first.Read(got, sizeof got, nullptr, 1000), 4u);
  EXPECT_EQ(std::string(got), "live");

  // Objects put in place beforehand under the next names (one channel's
  // memory, another's event): both stay, with what they hold.
  const std::string squatted = "IPC_squat_" + std::to_string(getpid());
  struct Squat {
    std::string object;
    size_t size;
  };
  for (const Squat& squat : {Squat{squatted + "_1_mem", 64}, Squat{squatted + "_2_evt_filled", 4}}) {
    const std::string path = "/lumetto." + squat.object;
    const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << squat.object;
    ASSERT_EQ(write(fd, "mine", 4), 4);
    ASSERT_EQ(ftruncate(fd, off_t(squat.size)), 0);
    close(fd);
  }
  {
    ListedServer server({Wide(squatted + "_1"), Wide(squatted + "_2"), fresh});
    ASSERT_TRUE(server.IsOpen());
    EXPECT_EQ(std::u16string(server.GetName()), fresh);
    Client client(fresh.c_str());
    EXPECT_EQ(client.Write("x", 1, nullptr, 100), 1u);
    EXPECT_EQ(server.Read(got, sizeof got, nullptr, 1000), 1u);
  }
  for (const char* object : {"_1_mem", "_2_evt_filled"}) {
    const std::string path = "/lumetto." + squatted + object;
    const int fd = shm_open(path.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0) << object;
    char held[4] = {};
    EXPECT_EQ(read(fd, held, 4), 4);
    EXPECT_EQ(std::string(held, 4), "mine");
    close(fd);
    shm_unlink(path.c_str());
  }
  // What the server made under the names it gave up is gone with it.
  const int leftover = shm_open(("/lumetto." + squatted + "_1_evt_avail").c_str(), O_RDONLY, 0);
  EXPECT_LT(leftover, 0);
  // When every name is taken, the server does not open.
  ListedServer none({taken});
  EXPECT_FALSE(none.IsOpen());
}

// A server in a PID namespace of its own, where it is process 1 on thread 1:
// tells its name through names_fd, then expects "for <name>" on its channel.
int ServerInOwnPidNamespace(int names_fd) {
  if (unshare(CLONE_NEWPID) != 0) return 77;
  const pid_t inner = test_support::ForkChild([&] {
    Server server;
    if (!server.IsOpen()) return 1;
    const std::string name = Narrow(server.GetName());
    if (write(names_fd, name.c_str(), name.size() + 1) != ssize_t(name.size() + 1)) return 2;
    char got[200] = {};
    if (server.Read(got, sizeof got - 1, nullptr, 10000) == 0) return 3;
    return std::string(got) == "for " + name ? 0 : 4;
  });
  return test_support::Reap(inner);
}

TEST(ChannelNames, ServersOfTwoPidNamespacesKeepChannelsOfTheirOwn) {
  if (test_support::Reap(test_support::ForkChild([] { return unshare(CLONE_NEWPID) == 0 ? 0 : 77; })) != 0)
    GTEST_SKIP() << "cannot make PID namespaces here";
  int names[2];
  ASSERT_EQ(pipe(names), 0);
  const pid_t first = test_support::ForkChild([&] { return ServerInOwnPidNamespace(names[1]); });
  const pid_t second = test_support::ForkChild([&] { return ServerInOwnPidNamespace(names[1]); });
  close(names[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; std::count(text.begin(), text.end(), '\0') < 2 && (n = read(names[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, size_t(n));
  close(names[0]);
  const std::string a = text.c_str(), b = text.c_str() + a.size() + 1;
  // Same process, thread and counter on both sides; only the random part differs.
  EXPECT_TRUE(a.starts_with("IPC_0001_0001_")) << a;
  EXPECT_EQ(a.substr(0, 19), b.substr(0, 19));
  EXPECT_NE(a, b);
  for (const std::string& name : {a, b}) {
    Client client(Wide(name).c_str());
    const std::string message = "for " + name;
    EXPECT_EQ(client.Write(message.c_str(), uint32_t(message.size() + 1), nullptr, 1000), message.size() + 1);
  }
  EXPECT_EQ(test_support::Reap(first), 0);
  EXPECT_EQ(test_support::Reap(second), 0);
}

TEST(ChannelNames, RefusedNamesOpenNothingAndTouchNoMemory) {
  const std::u16string longest(kMaxNameLength, u'a');
  const std::u16string tooLong(kMaxNameLength + 1, u'a');
  for (const std::u16string& name :
       {std::u16string(), tooLong, std::u16string(u"a b"), std::u16string(u"a/b"), std::u16string(u"\u00e9t\u00e9"),
        std::u16string(u"IPC_no_such_channel"), longest}) {
    Client client(name.c_str());
    EXPECT_FALSE(client.IsOpen());
    EXPECT_EQ(client.GetBlock(0), nullptr);
    uint8_t byte = 1;
    EXPECT_EQ(client.Write(&byte, 1, nullptr, 0), 0u);
    EXPECT_EQ(client.WaitAvailable(0), 0);
  }
  Client none;
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.GetName()[0], 0);
  EXPECT_EQ(none.Write("x", 1, nullptr, 0), 0u);
  Client nullName(nullptr);
  EXPECT_FALSE(nullName.IsOpen());
}

TEST_F(Channel, WritesAtMostOneBlockAndEmptyWritesStillPost) {
  const auto big = Pattern(70000, 3);
  uint32_t index = 99;
  EXPECT_EQ(client.Write(big.data(), 70000, &index, 100), 65536u);
  EXPECT_EQ(index, 0u);
  EXPECT_EQ(client.Write(nullptr, 0, &index, 100), 0u);
  EXPECT_EQ(index, 1u);

  std::vector<uint8_t> got(kPayloadSize + 10, 0xEE);
  EXPECT_EQ(server.Read(got.data(), uint32_t(got.size()), &index, 100), 65536u);
  EXPECT_EQ(index, 0u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 65536, big.begin()));
  EXPECT_EQ(got[65536], 0xEE);
  // The empty block arrives as a block (its index is given), not a time-out.
  index = 99;
  EXPECT_EQ(server.Read(got.data(), uint32_t(got.size()), &index, 100), 0u);
  EXPECT_EQ(index, 1u);
  index = 99;
  EXPECT_EQ(server.Read(got.data(), uint32_t(got.size()), &index, 20), 0u);
  EXPECT_EQ(index, 99u);
}

TEST_F(Channel, ShortReadDropsTheRestAndReturnsTheBlock) {
  const auto hundred = Pattern(100, 9);
  // Fill more than a ring's worth over time: each short read must return its block.
  for (int round = 0; round < 300; ++round) {
    ASSERT_EQ(client.Write(hundred.data(), 100, nullptr, 100), 100u) << round;
    uint8_t ten[10] = {};
    ASSERT_EQ(server.Read(ten, sizeof ten, nullptr, 100), 10u);
    ASSERT_EQ(std::memcmp(ten, hundred.data(), 10), 0);
  }
  EXPECT_EQ(server.GetBlock(0), nullptr);
}

TEST_F(Channel, FullRingHoldsTheNextWriterUntilABlockIsReturned) {
  std::vector<Block*> taken;
  for (int i = 0; i < 127; ++i) taken.push_back(client.GetBlock(0));
  for (Block* block : taken) ASSERT_NE(block, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.GetBlock(60), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));

  // A writer waiting without limit is released when a reader returns a block.
  std::atomic<Block*> late{nullptr};
  std::thread writer([&] { late = client.GetBlock(kInfinite); });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(late.load(), nullptr);
  for (Block* block : taken) {
    block->length = 1;
    block->payload[0] = uint8_t(block->index);
    client.PostBlock(block);
  }
  uint8_t byte = 0;
  EXPECT_EQ(server.Read(&byte, 1, nullptr, 100), 1u);
  EXPECT_EQ(byte, 0);
  writer.join();
  ASSERT_NE(late.load(), nullptr);
  EXPECT_EQ(late.load()->index, 127u);
  late.load()->length = 0;
  client.PostBlock(late.load());
}

TEST_F(Channel, OutOfOrderPostsPublishInRingOrder) {
  Client second(server.GetName());
  Block* a = client.GetBlock(0);
  Block* b = second.GetBlock(0);
  ASSERT_TRUE(a && b);
  a->length = 1, a->payload[0] = 'A';
  b->length = 1, b->payload[0] = 'B';
  second.PostBlock(b);  // b waits behind a
  char c = 0;
  EXPECT_EQ(server.Read(&c, 1, nullptr, 0), 0u) << "nothing is readable before a is posted";
  // A reader blocked on the ring until a is posted.
  std::string order;
  std::thread reader([&] {
    for (int i = 0; i < 2; ++i) {
      char got = 0;
      if (server.Read(&got, 1, nullptr, 5000) == 1) order += got;
    }
  });
  client.PostBlock(a);  // publishes a, then b
  reader.join();
  EXPECT_EQ(order, "AB");
}

TEST_F(Channel, SeveralBlockedReadersAreAllWoken) {
  // Two posts in a row set the event once; the first reader must pass the
  // word on, or the second sleeps while a block waits.
  std::atomic<int> got{0};
  auto reader = [&] {
    uint32_t index = kBlockCount;
    char c;
    server.Read(&c, 1, &index, 3000);
    if (index < kBlockCount) ++got;
  };
  std::thread r1(reader), r2(reader);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  client.Write("x", 1, nullptr, 0);
  client.Write("y", 1, nullptr, 0);
  r1.join();
  r2.join();
  EXPECT_EQ(got, 2) << "each reader got a block within its wait";
}

TEST_F(Channel, ForeignPointersAreIgnored) {
  Block outside{};
  client.PostBlock(&outside);
  client.PostBlock(reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(client.GetBlock(0)) + 4));
  server.ReturnBlock(&outside);
  EXPECT_EQ(server.GetBlock(0), nullptr);
}

TEST_F(Channel, BrokenLengthIsCutToThePayload) {
  Block* block = client.GetBlock(0);
  ASSERT_TRUE(block);
  block->length = 0xFFFFFFF0u;
  client.PostBlock(block);
  std::vector<uint8_t> into(kPayloadSize * 2);
  EXPECT_EQ(server.Read(into.data(), uint32_t(into.size()), nullptr, 100), kPayloadSize);
}

// How far a writer that takes block 0 gets through posting it before it
// waits to be killed: not at all, the posted flag set, or the flag set and
// its claim given up, so that only the move of the cursor is left undone.
enum class PostStage { kNone, kFlagged, kLetGo };

pid_t HolderOfBlockZero(const char16_t* name, PostStage stage) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = test_support::ForkChild([&] {
    Client client(name);
    Block* block = client.GetBlock(100);
    if (!block || block->index != 0) return 1;
    std::memcpy(block->payload, "held", 4);
    block->length = 4;
    if (stage != PostStage::kNone) std::atomic_ref(block->posted).store(1);
    if (stage == PostStage::kLetGo) std::atomic_ref(block->reserved).store(0);
    if (write(ready[1], "r", 1) != 1) return 2;
    for (;;) pause();
  });
  char c = 0;
  const bool ok = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  close(ready[1]);
  return ok ? pid : -1;
}

// Reads blocks, each as text, until none comes: the first may take up to
// timeout_ms, a further one (a block delivered twice would be there at once)
// up to 100 ms.
std::vector<std::string> Drain(Server& server, uint32_t timeout_ms) {
  std::vector<std::string> got;
  for (;;) {
    char text[16] = {};
    uint32_t index = kBlockCount;
    const uint32_t length = server.Read(text, sizeof text, &index, got.empty() ? timeout_ms : 100);
    if (index == kBlockCount) return got;
    got.emplace_back(text, length);
  }
}

TEST_F(Channel, BlockOfAWriterThatDiedIsPassedOverAndTheRestFlows) {
  const pid_t holder = HolderOfBlockZero(server.GetName(), PostStage::kNone);
  ASSERT_GT(holder, 0);
  ASSERT_EQ(client.Write("after", 5, nullptr, 100), 5u);
  // In ring order, a live holder's block keeps the later one back.
  EXPECT_TRUE(Drain(server, 100).empty());
  kill(holder, SIGKILL);
  EXPECT_EQ(test_support::Reap(holder), -1);
  // What the dead writer had written is never delivered, the rest is, once.
  EXPECT_EQ(Drain(server, 2000), std::vector<std::string>{"after"});
  // The ring goes on round after round, block 0 included.
  for (int i = 0; i < 300; ++i) {
    const std::string text = std::to_string(i);
    ASSERT_EQ(client.Write(text.data(), uint32_t(text.size()), nullptr, 100), text.size());
    char got[8] = {};
    ASSERT_EQ(server.Read(got, sizeof got, nullptr, 0), text.size());
    ASSERT_EQ(std::string(got), text);
  }
  EXPECT_EQ(server.GetBlock(0), nullptr);
}

TEST(ChannelDeadWriter, BlockPostedByAWriterThatDiedBeforeTheCursorMovedArrivesOnce) {
  for (PostStage stage : {PostStage::kFlagged, PostStage::kLetGo}) {
    SCOPED_TRACE(stage == PostStage::kFlagged ? "claim kept" : "claim given up");
    Server server;
    Client client(server.GetName());
    // Nobody posts after it, so no later post moves the cursor over it.
    const pid_t holder = HolderOfBlockZero(server.GetName(), stage);
    ASSERT_GT(holder, 0);
    kill(holder, SIGKILL);
    test_support::Reap(holder);
    EXPECT_EQ(Drain(server, 2000), std::vector<std::string>{"held"});
    ASSERT_EQ(client.Write("next", 4, nullptr, 100), 4u);
    EXPECT_EQ(Drain(server, 100), std::vector<std::string>{"next"});
  }
}

TEST_F(Channel, BlockReturnedByAReaderThatDiedBeforeTheCursorMovedFreesItsPlace) {
  // A full ring whose first block is returned last, and then only by its
  // flag, as by a reader that died before it moved the release cursor: no
  // later return moves the cursor over it.
  for (uint32_t i = 0; i < kBlockCount - 1; ++i) ASSERT_EQ(client.Write("x", 1, nullptr, 100), 1u);
  Block* first = server.GetBlock(0);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->index, 0u);
  char c = 0;
  for (uint32_t i = 1; i < kBlockCount - 1; ++i) ASSERT_EQ(server.Read(&c, 1, nullptr, 0), 1u);
  std::atomic_ref(first->returned).store(1);
  ASSERT_EQ(client.Write("after", 5, nullptr, 2000), 5u);
  EXPECT_EQ(Drain(server, 100), std::vector<std::string>{"after"});
}

TEST_F(Channel, BlockOfAClosedWriterIsPassedOver) {
  {
    Client closing(server.GetName());
    ASSERT_NE(closing.GetBlock(0), nullptr);
  }
  ASSERT_EQ(client.Write("after", 5, nullptr, 100), 5u);
  EXPECT_EQ(Drain(server, 2000), std::vector<std::string>{"after"});
}

TEST(ChannelDeadWriter, ListenerHearsOfBlocksBehindADeadWritersBlock) {
  Server server;
  struct Heard {
    Server* server;
    std::vector<std::string> texts;
    static uint32_t Handle(void* user) {
      auto* self = static_cast<Heard*>(user);
      for (const std::string& text : Drain(*self->server, 0)) self->texts.push_back(text);
      return 0;
    }
  } heard{&server, {}};
  const pid_t holder = HolderOfBlockZero(server.GetName(), PostStage::kNone);
  ASSERT_GT(holder, 0);
  Listener listener(&Heard::Handle, &heard, true);
  ASSERT_EQ(listener.Start(&server, server.GetFilledEvent()), 1);
  Client client(server.GetName());
  ASSERT_EQ(client.Write("after", 5, nullptr, 100), 5u);
  kill(holder, SIGKILL);
  test_support::Reap(holder);
  // The listener's handler signals done once it has read.
  EXPECT_EQ(server.GetDoneEvent()->Wait(5000), platform::WaitResult::kSignalled);
  listener.Stop(2000);
  EXPECT_EQ(heard.texts, std::vector<std::string>{"after"});
}

TEST(ChannelSecurity, ClientRefusesAChannelOfAnotherUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int holdFds[2];
  ASSERT_EQ(pipe(holdFds), 0);
  // The other user's server stays up until we close the hold pipe.
  const pid_t child = test_support::ForkChild([&] {
    if (setuid(test_support::kOtherUser) != 0) return 2;
    Server server;
    if (!server.IsOpen()) return 1;
    const std::string name = Narrow(server.GetName());
    if (write(pipeFds[1], name.c_str(), name.size() + 1) < 0) return 3;
    char c;
    close(holdFds[1]);
    return read(holdFds[0], &c, 1) < 0 ? 4 : 0;
  });
  close(holdFds[0]);
  char name[200] = {};
  ASSERT_GT(read(pipeFds[0], name, sizeof name - 1), 0);
  std::u16string wide(name, name + std::strlen(name));
  Client client(wide.c_str());
  EXPECT_FALSE(client.IsOpen());
  EXPECT_EQ(client.Write("x", 1, nullptr, 0), 0u);
  close(holdFds[1]);
  EXPECT_EQ(test_support::Reap(child), 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(Listener, StartStopRules) {
  Listener idle(nullptr, nullptr, false);
  idle.Stop(100);  // never started: nothing to do
  EXPECT_FALSE(idle.IsRunning());
  Server server;
  EXPECT_EQ(idle.Start(nullptr, server.GetFilledEvent()), 0);
  EXPECT_EQ(idle.Start(&server, nullptr), 0);
  // A Stop right after Start, before the thread has looked at anything, still
  // ends and reaps it.
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(idle.Start(&server, server.GetFilledEvent()), 1);
    idle.Stop(1000);
    ASSERT_FALSE(idle.IsRunning());
  }
}

struct Counted {
  std::atomic<int> calls{0};
  std::atomic<std::thread::id> thread{};
  bool differentThread = false;
  static uint32_t Handle(void* user) {
    auto* self = static_cast<Counted*>(user);
    const auto me = std::this_thread::get_id();
    std::thread::id none{};
    if (!self->thread.compare_exchange_strong(none, me) && self->thread.load() != me) self->differentThread = true;
    ++self->calls;
    return 0;
  }
};

TEST(Listener, HandlesEachSignalOnOneThreadAndSignalsDone) {
  Server server;
  Counted counted;
  Listener listener(&Counted::Handle, &counted, true);
  ASSERT_EQ(listener.Start(&server, server.GetFilledEvent()), 1);
  EXPECT_EQ(listener.Start(&server, server.GetFilledEvent()), 1);  // no second thread
  for (int i = 1; i <= 5; ++i) {
    server.GetFilledEvent()->Set();
    ASSERT_EQ(server.GetDoneEvent()->Wait(2000), platform::WaitResult::kSignalled);
    EXPECT_EQ(counted.calls, i);
  }
  listener.Stop(2000);
  EXPECT_FALSE(counted.differentThread);
  EXPECT_NE(counted.thread.load(), std::this_thread::get_id());
  // Restartable after a stop.
  ASSERT_EQ(listener.Start(&server, server.GetFilledEvent()), 1);
  server.GetFilledEvent()->Set();
  EXPECT_EQ(server.GetDoneEvent()->Wait(2000), platform::WaitResult::kSignalled);
}

TEST(Property, FramesMessages) {
  const char16_t name[] = u"IPC_1_2_3";
  Property message(32, sizeof name, name);
  EXPECT_EQ(message.Id(), 32u);
  EXPECT_EQ(message.Size(), 20u);
  EXPECT_EQ(message.BufferSize(), 28u);
  EXPECT_EQ(std::memcmp(message.Value(), name, 20), 0);
  Property zeros(39 + 35, 4, nullptr);
  EXPECT_EQ(zeros.BufferSize(), 12u);
  EXPECT_EQ(zeros.Value()[3], 0);
  Property tiny(3);
  EXPECT_EQ(tiny.Id(), 0u);
  EXPECT_EQ(tiny.Value(), nullptr);
}

TEST(Property, ClaimedSizeMustHaveArrived) {
  Property received(64);
  const uint32_t header[2] = {5, 12};
  std::memcpy(received.Buffer(), header, 8);
  struct Case {
    uint32_t bytesRead;
    bool whole;
  };
  for (const Case& c :
       {Case{0, false}, Case{7, false}, Case{19, false}, Case{20, true}, Case{64, true}, Case{65, false}})
    EXPECT_EQ(received.IsWhole(c.bytesRead), c.whole) << c.bytesRead;
  const uint32_t huge[2] = {5, 0xFFFFFFFFu};
  std::memcpy(received.Buffer(), huge, 8);
  EXPECT_FALSE(received.IsWhole(64));
}

}  // namespace
