// Several writer and reader processes on one channel, two million blocks in
// all: every block carries its writer, a sequence number and a checksum, and
// each arrives exactly once, whole, and in its writer's order. Meanwhile
// writers of a second kind are killed with SIGKILL at random points in their
// work: what they posted arrives once and whole, the block they held (if
// any) is passed over, and after each kill the channel still delivers.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <thread>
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
// Writers killed one after another, each after a random time of writing.
constexpr uint32_t kKills = 100;
constexpr uint32_t kVictimCap = 1 << 16;  // messages a killed writer may send
// Writer ids: steady writers, then killed ones, then the probe that writes
// one message after each kill.
constexpr uint32_t kFirstVictim = kWriters;
constexpr uint32_t kProbe = kFirstVictim + kKills;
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
  std::atomic<uint32_t> victimStarted;  // the victim now writing has sent its first block
  uint8_t steady[kWriters * kPerWriter];
  uint8_t victim[kKills * kVictimCap];
  uint8_t probe[kKills];

  // The count for a message, or null for one nobody sends.
  uint8_t* Seen(uint32_t writer, uint32_t seq) {
    if (writer < kWriters) return seq < kPerWriter ? &steady[writer * kPerWriter + seq] : nullptr;
    if (writer < kProbe) return seq < kVictimCap ? &victim[(writer - kFirstVictim) * kVictimCap + seq] : nullptr;
    if (writer == kProbe) return seq < kKills ? &probe[seq] : nullptr;
    return nullptr;
  }
};

// Even writers use Write; odd ones take two blocks when both are free and
// post the later one first, which must still publish in the order they were
// taken. (A writer never waits for a block while holding one: the block it
// holds would keep the ring full for good.) Calls sent(seq) after each message.
template <typename Sent>
int WriteMessages(Client& client, uint32_t writer, uint32_t count, Sent sent) {
  uint8_t message[128];
  for (uint32_t seq = 0; seq < count; ++seq) {
    if (writer % 2 == 0) {
      const uint32_t length = Fill(message, writer, seq);
      if (client.Write(message, length, nullptr, kPatience) != length) return 11;
      sent(seq);
      continue;
    }
    Block* first = client.GetBlock(kPatience);
    if (!first) return 12;
    first->length = Fill(first->payload, writer, seq);
    Block* second = seq + 1 < count ? client.GetBlock(0) : nullptr;
    if (second) {
      second->length = Fill(second->payload, writer, ++seq);
      client.PostBlock(second);
    }
    client.PostBlock(first);
    sent(seq);
  }
  return 0;
}

int RunWriter(const char16_t* name, uint32_t writer) {
  Client client(name);
  if (!client.IsOpen()) return 10;
  return WriteMessages(client, writer, kPerWriter, [](uint32_t) {});
}

// Writes until killed.
int RunVictim(const char16_t* name, uint32_t writer, Tally& tally) {
  Client client(name);
  if (!client.IsOpen()) return 10;
  const int result = WriteMessages(client, writer, kVictimCap, [&](uint32_t) { tally.victimStarted = 1; });
  if (result != 0) return result;
  for (;;) pause();
}

int RunReader(Server& server, Tally& tally) {
  std::vector<uint32_t> next(kProbe + 1, 0);
  std::vector<uint8_t> buffer(kPayloadSize);
  for (;;) {
    uint32_t index = kBlockCount;
    const uint32_t length = server.Read(buffer.data(), kPayloadSize, &index, kPatience);
    if (index == kBlockCount) return 20;  // nothing came
    Header h;
    if (length < sizeof h) return 21;
    std::memcpy(&h, buffer.data(), sizeof h);
    if (h.writer == kEnd) return 0;
    uint8_t* seen = tally.Seen(h.writer, h.seq);
    if (!seen) {
      ++tally.strange;
      continue;
    }
    uint8_t expect[128];
    if (Fill(expect, h.writer, h.seq) != length || std::memcmp(expect, buffer.data(), length) != 0) ++tally.badChecksum;
    if (h.seq < next[h.writer]) ++tally.outOfOrder;
    next[h.writer] = h.seq + 1;
    std::atomic_ref(*seen).fetch_add(1);
  }
}

// Polls until the flag is set; false when it is not within the patience.
bool Await(const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatience);
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

TEST(ChannelStress, ManyProcessesLoseDuplicateAndReorderNothingWhileWritersAreKilled) {
  auto* tally =
      static_cast<Tally*>(mmap(nullptr, sizeof(Tally), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(tally, MAP_FAILED);
  Server server;
  ASSERT_TRUE(server.IsOpen());
  const uint32_t start = std::random_device{}();
  SCOPED_TRACE("random start " + std::to_string(start));
  std::mt19937 random(start);

  // Readers share this process's server through fork; writers open the name.
  std::vector<pid_t> readers, writers;
  for (uint32_t r = 0; r < kReaders; ++r) readers.push_back(ForkChild([&] { return RunReader(server, *tally); }));
  for (uint32_t w = 0; w < kWriters; ++w)
    writers.push_back(ForkChild([&, w] { return RunWriter(server.GetName(), w); }));

  // One victim at a time, killed at a random moment once it is writing;
  // then one message from here, which must come through before the next.
  Client probe(server.GetName());
  ASSERT_TRUE(probe.IsOpen());
  // A failure stops the killing but not the ending, so no child is left.
  for (uint32_t k = 0; k < kKills; ++k) {
    tally->victimStarted = 0;
    const pid_t victim = ForkChild([&] { return RunVictim(server.GetName(), kFirstVictim + k, *tally); });
    const bool wrote = Await([&] { return tally->victimStarted.load() != 0; });
    if (wrote) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(victim, SIGKILL);
    const int result = Reap(victim);
    EXPECT_TRUE(wrote) << "victim " << k << " never wrote";
    EXPECT_EQ(result, -1) << "victim " << k << " ended on its own";
    uint8_t message[128];
    const uint32_t length = Fill(message, kProbe, k);
    const bool through = probe.Write(message, length, nullptr, kPatience) == length &&
                         Await([&] { return std::atomic_ref(tally->probe[k]).load() != 0; });
    EXPECT_TRUE(through) << "wedged after kill " << k;
    if (!wrote || result != -1 || !through) break;
  }
  for (pid_t pid : writers) EXPECT_EQ(Reap(pid), 0);

  // Everything written is ahead of these in the ring.
  const Header end{kEnd, 0, 0};
  for (uint32_t r = 0; r < kReaders; ++r) EXPECT_EQ(probe.Write(&end, sizeof end, nullptr, kPatience), sizeof end);
  for (pid_t pid : readers) EXPECT_EQ(Reap(pid), 0);

  EXPECT_EQ(tally->badChecksum, 0u);
  EXPECT_EQ(tally->outOfOrder, 0u);
  EXPECT_EQ(tally->strange, 0u);
  uint32_t missing = 0, repeated = 0;
  for (uint8_t count : tally->steady) missing += count == 0, repeated += count > 1;
  for (uint8_t count : tally->probe) missing += count == 0, repeated += count > 1;
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(repeated, 0u);
  // A killed writer loses at most what it held: below the last message of
  // its that arrived, a Write-by-Write writer misses none, a two-at-a-time
  // writer at most the first of its last pair.
  uint64_t delivered = 0;
  for (uint32_t k = 0; k < kKills; ++k) {
    const uint8_t* seen = &tally->victim[k * kVictimCap];
    uint32_t last = 0, gaps = 0;
    for (uint32_t seq = 0; seq < kVictimCap; ++seq) {
      EXPECT_LE(seen[seq], 1) << "victim " << k << " message " << seq;
      if (seen[seq]) last = seq + 1, ++delivered;
    }
    for (uint32_t seq = 0; seq < last; ++seq) gaps += seen[seq] == 0;
    EXPECT_LE(gaps, (kFirstVictim + k) % 2) << "victim " << k;
  }
  std::printf("%u writers killed; %llu of their messages delivered\n", kKills, (unsigned long long)delivered);
  munmap(tally, sizeof(Tally));
}

}  // namespace
