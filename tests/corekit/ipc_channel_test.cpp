// Channels: naming, endpoints that did not open, the block calls at their
// edges (large writes, short reads, a full ring, out-of-order posting), the
// listener's life cycle, messages, and refusing another user's channel.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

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

// Exits 0 when the first two default servers of this process carry the
// counter values 2 and 3.
void CheckFirstTwoNames() {
  bool ok;
  {
    Server first, second;
    const std::string prefix = "IPC_" + std::to_string(getpid()) + "_" + std::to_string(gettid()) + "_";
    ok = Narrow(first.GetName()) == prefix + "0002" && Narrow(second.GetName()) == prefix + "0003";
  }
  std::_Exit(ok ? 0 : 1);
}

TEST(ChannelNames, DefaultServersCountFromTwoInEachProcess) {
  // Re-run in a fresh process, so no earlier test has used the counter.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(CheckFirstTwoNames(), ::testing::ExitedWithCode(0), "");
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
  const auto start = std::chrono::steady_clock::now();
  client.Write("x", 1, nullptr, 0);
  client.Write("y", 1, nullptr, 0);
  r1.join();
  r2.join();
  EXPECT_EQ(got, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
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
  for (const Case& c : {Case{0, false}, Case{7, false}, Case{19, false}, Case{20, true}, Case{64, true},
                        Case{65, false}})
    EXPECT_EQ(received.IsWhole(c.bytesRead), c.whole) << c.bytesRead;
  const uint32_t huge[2] = {5, 0xFFFFFFFFu};
  std::memcpy(received.Buffer(), huge, 8);
  EXPECT_FALSE(received.IsWhole(64));
}

}  // namespace
