// Frames streamed through a shared-memory channel from this process to a
// forked reader process, beside a memcpy of the same bytes in the same run.
// Each frame is written in 64 KiB blocks, ended by a short (maybe empty)
// block, and copied out by the reader, which counts it; the ring's own flow
// control paces the writer, and the run ends when every frame has been
// counted, so the time covers the whole crossing.
// Target: at least half of memcpy's bandwidth (a ratio of at most 2).
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "corekit/ipc.h"
#include "ratio_reporter.h"

namespace {

using namespace APP_CFG::IPC;

constexpr uint32_t kWait = 5000;

// Reads frames until an empty frame; counts each and sets the done event.
int ReadFrames(Server& server, size_t frame_bytes, std::atomic<int64_t>& counted) {
  std::vector<uint8_t> frame(frame_bytes + kPayloadSize);
  for (;;) {
    size_t got = 0;
    for (;;) {
      Block* block = server.GetBlock(kWait);
      if (!block) return 1;
      const uint32_t length = std::min(block->length, kPayloadSize);
      if (got + length <= frame.size()) std::memcpy(frame.data() + got, block->payload, length);
      got += length;
      server.ReturnBlock(block);
      if (length < kPayloadSize) break;
    }
    if (got == 0) return 0;
    if (got != frame_bytes) return 2;
    ++counted;
    server.GetDoneEvent()->Set();
  }
}

bool WriteFrame(Client& client, const uint8_t* bytes, size_t length) {
  size_t sent = 0;
  uint32_t last = 0;
  do {
    const uint32_t chunk = uint32_t(std::min<size_t>(length - sent, kPayloadSize));
    last = client.Write(bytes + sent, chunk, nullptr, kWait);
    if (last != chunk) return false;
    sent += last;
  } while (last == kPayloadSize);
  return true;
}

void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  std::vector<uint8_t> from(bytes, 0x5A), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void BM_ChannelFrame(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0));
  Server server;
  auto* counted = static_cast<std::atomic<int64_t>*>(
      mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (counted) std::atomic<int64_t>(0);
  const pid_t reader = fork();
  if (reader == 0) _exit(ReadFrames(server, bytes, *counted));
  Client client(server.GetName());
  std::vector<uint8_t> frame(bytes);
  for (size_t i = 0; i < bytes; ++i) frame[i] = uint8_t(i * 131);
  int64_t sent = 0;
  for (auto _ : state) {
    if (!WriteFrame(client, frame.data(), bytes)) {
      state.SkipWithError("frame did not cross");
      break;
    }
    ++sent;
  }
  while (*counted < sent)
    if (server.GetDoneEvent()->Wait(kWait) != platform::WaitResult::kSignalled && *counted < sent) {
      state.SkipWithError("frames were not all read");
      break;
    }
  WriteFrame(client, nullptr, 0);
  int status = 0;
  waitpid(reader, &status, 0);
  munmap(counted, sizeof(std::atomic<int64_t>));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// 640 x 480 x 3 and 1280 x 720 x 4 bytes.
BENCHMARK(BM_Memcpy)->Arg(921'600)->Arg(3'686'400)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_ChannelFrame)->Arg(921'600)->Arg(3'686'400)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("frames through a channel between two processes; target: within 2x of memcpy\n");
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"BM_ChannelFrame", "BM_Memcpy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
