// Several writer and reader processes on one channel, two million blocks in
// all: every block carries its writer, a sequence number and a checksum, and
// each arrives exactly once, whole, and in its writer's order.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "../support/child_process.h"
#include "corekit/ipc.h"

namespace {

using namespace APP_CFG::IPC;
using test_support::ForkChild;
using test_support::Reap;

constexpr uint32_t kWriters = 4;
constexpr uint32_t kReaders = 3;
constexpr uint32_t kPerWriter = 500'000;
constexpr uint32_t kEnd = 0xFFFFFFFFu;
// Generous: only a lost wake-up or a lost block takes this long.
constexpr uint32_t kPatience = 20'000;

struct Header {
  uint32_t writer;
  uint32_t seq;
  uint32_t crc;
};

uint32_t Fill(uint8_t* out, uint32_t writer, uint32_t seq) {
  const uint32_t extra = (seq * 13 + writer) % 61;
  for (uint32_t i = 0; i < extra; ++i) out[sizeof(Header) + i] = uint8_t(seq >> (i % 4 * 8)) ^ uint8_t(i * 31);
  Header h{writer, seq, 0};
  h.crc = uint32_t(crc32(crc32(0, reinterpret_cast<const Bytef*>(&h), 8), out + sizeof(Header), extra));
  std::memcpy(out, &h, sizeof h);
  return uint32_t(sizeof(Header)) + extra;
}

// Shared with the children: how often each (writer, seq) arrived, and faults.
struct Tally {
  std::atomic<uint32_t> badChecksum, outOfOrder, strange;
  uint8_t seen[kWriters * kPerWriter];
};

// Even writers use Write; odd ones take two blocks when both are free and
// post the later one first, which must still publish in the order they were
// taken. (A writer never waits for a block while holding one: the block it
// holds would keep the ring full for good.)
int RunWriter(const char16_t* name, uint32_t writer) {
  Client client(name);
  if (!client.IsOpen()) return 10;
  uint8_t message[128];
  for (uint32_t seq = 0; seq < kPerWriter; ++seq) {
    if (writer % 2 == 0) {
      const uint32_t length = Fill(message, writer, seq);
      if (client.Write(message, length, nullptr, kPatience) != length) return 11;
      continue;
    }
    Block* first = client.GetBlock(kPatience);
    if (!first) return 12;
    first->length = Fill(first->payload, writer, seq);
    Block* second = seq + 1 < kPerWriter ? client.GetBlock(0) : nullptr;
    if (second) {
      second->length = Fill(second->payload, writer, ++seq);
      client.PostBlock(second);
    }
    client.PostBlock(first);
  }
  return 0;
}

int RunReader(Server& server, Tally& tally) {
  std::vector<uint32_t> next(kWriters, 0);
  std::vector<uint8_t> buffer(kPayloadSize);
  for (;;) {
    uint32_t index = kBlockCount;
    const uint32_t length = server.Read(buffer.data(), kPayloadSize, &index, kPatience);
    if (index == kBlockCount) return 20;  // nothing came
    Header h;
    if (length < sizeof h) return 21;
    std::memcpy(&h, buffer.data(), sizeof h);
    if (h.writer == kEnd) return 0;
    if (h.writer >= kWriters || h.seq >= kPerWriter) {
      ++tally.strange;
      continue;
    }
    uint8_t expect[128];
    if (Fill(expect, h.writer, h.seq) != length || std::memcmp(expect, buffer.data(), length) != 0) ++tally.badChecksum;
    if (h.seq < next[h.writer]) ++tally.outOfOrder;
    next[h.writer] = h.seq + 1;
    std::atomic_ref(tally.seen[h.writer * kPerWriter + h.seq]).fetch_add(1);
  }
}

TEST(ChannelStress, ManyProcessesLoseDuplicateAndReorderNothing) {
  auto* tally = static_cast<Tally*>(
      mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(tally, MAP_FAILED);
  Server server;
  ASSERT_TRUE(server.IsOpen());

  // Readers share this process's server through fork; writers open the name.
  std::vector<pid_t> readers, writers;
  for (uint32_t r = 0; r < kReaders; ++r) readers.push_back(ForkChild([&] { return RunReader(server, *tally); }));
  for (uint32_t w = 0; w < kWriters; ++w) writers.push_back(ForkChild([&, w] { return RunWriter(server.GetName(), w); }));
  for (pid_t pid : writers) EXPECT_EQ(Reap(pid), 0);

  // Everything written is ahead of these in the ring.
  Client closer(server.GetName());
  const Header end{kEnd, 0, 0};
  for (uint32_t r = 0; r < kReaders; ++r) EXPECT_EQ(closer.Write(&end, sizeof end, nullptr, kPatience), sizeof end);
  for (pid_t pid : readers) EXPECT_EQ(Reap(pid), 0);

  EXPECT_EQ(tally->badChecksum, 0u);
  EXPECT_EQ(tally->outOfOrder, 0u);
  EXPECT_EQ(tally->strange, 0u);
  uint32_t missing = 0, repeated = 0;
  for (uint8_t count : tally->seen) missing += count == 0, repeated += count > 1;
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(repeated, 0u);
  munmap(tally, sizeof(Tally));
}

}  // namespace
