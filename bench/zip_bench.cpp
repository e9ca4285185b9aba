// Zip throughput: deflating a ~20 MB mixed corpus with ZipAdd into a memory
// archive and inflating it back with UnzipItem, each beside zlib's own raw
// deflate and inflate of the same bytes with the same settings, measured in
// the same run. The figure that matters is the ratio (target: within 1.2).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "corekit/zip.h"

#include "ratio_reporter.h"

namespace {

using namespace APP_CFG::Zip;

// Text, number tables, picture-like gradients and noise, 5 MB each.
const std::vector<unsigned char>& Corpus() {
  // Built once, on the first call, then shared by every benchmark; each of the four parts is kPart
  // = 5 MiB, so the corpus is 20,971,520 bytes.
  static const std::vector<unsigned char> corpus = [] {
    std::vector<unsigned char> out;
    constexpr size_t kPart = 5u << 20;
    uint32_t x = 12345;
    // A linear congruential generator with a fixed seed, so every run builds the same bytes.
    auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    static const char* const kWords[] = {"camera", "background", "skin",  "the",    "of", "movie", "frame",  "and",
                                         "person", "picture",    "mixer", "detect", "a",  "light", "colour", "edge"};
    while (out.size() < kPart) {
      // The top bits pick one of the 16 words; below, a newline follows about one word in 16 (top
      // 4 bits zero).
      const char* w = kWords[(next() >> 24) % 16];
      out.insert(out.end(), w, w + std::char_traits<char>::length(w));
      out.push_back((next() >> 28) == 0 ? '\n' : ' ');
    }
    char line[64];
    // Table lines go on until the second 5 MiB is full; the last line may run a little past that
    // boundary into the next part.
    for (size_t i = 0; out.size() < 2 * kPart; ++i) {
      const int n = std::snprintf(line, sizeof line, "%zu,%u,%u.%02u\n", i, next() % 1000, next() % 640, next() % 100);
      out.insert(out.end(), line, line + n);
    }
    // Gradient rows of 1920 bytes, each value (i % 1920) / 8 plus up to 3 of noise, so at most 239
    // + 3 = 242.
    for (size_t i = 0; out.size() < 3 * kPart; ++i) out.push_back(uint8_t((i % 1920) / 8 + ((next() >> 29) & 3)));
    while (out.size() < 4 * kPart) out.push_back(uint8_t(next() >> 24));
    // Fixes the length at exactly 4 * kPart, the size main prints.
    out.resize(4 * kPart);
    return out;
  }();
  return corpus;
}

std::vector<unsigned char> ZlibDeflate(const std::vector<unsigned char>& in) {
  z_stream z{};
  // Negative window bits give a raw deflate stream with no zlib header, at the default level and
  // memory level 8.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the whole output, so a single deflate call with Z_FINISH completes
  // the stream.
  std::vector<unsigned char> out(deflateBound(&z, uLong(in.size())));
  z.next_in = const_cast<unsigned char*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string MakeArchive() {
  const auto& corpus = Corpus();
  // A memory archive with room for the corpus plus 1 MiB, so even the noise, which hardly
  // compresses, fits.
  HZIP zip = CreateZip(nullptr, unsigned(corpus.size() + (1 << 20)), nullptr);
  ZipAdd(zip, L"corpus.bin", corpus.data(), unsigned(corpus.size()));
  void* bytes = nullptr;
  unsigned length = 0;
  ZipGetMemory(zip, &bytes, &length);
  // The bytes are copied into the string before CloseZip, so the returned archive does not depend
  // on the handle.
  std::string archive(static_cast<const char*>(bytes), length);
  CloseZip(zip);
  return archive;
}

void BM_ZlibDeflate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ZlibDeflate(Corpus()).size());
  state.SetBytesProcessed(int64_t(state.iterations() * Corpus().size()));
}

void BM_ZipAddDeflate(benchmark::State& state) {
  const auto& corpus = Corpus();
  // Allocated once, outside the timed loop, and reused by each iteration's archive.
  std::vector<unsigned char> buffer(corpus.size() + (1 << 20));
  for (auto _ : state) {
    HZIP zip = CreateZip(buffer.data(), unsigned(buffer.size()), nullptr);
    if (ZipAdd(zip, L"corpus.bin", corpus.data(), unsigned(corpus.size())) != kOk) state.SkipWithError("ZipAdd");
    CloseZip(zip);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * corpus.size()));
}

void BM_ZlibInflate(benchmark::State& state) {
  const auto& corpus = Corpus();
  // Packed once, untimed; each iteration only inflates.
  const std::vector<unsigned char> packed = ZlibDeflate(corpus);
  std::vector<unsigned char> out(corpus.size());
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    z.next_in = const_cast<unsigned char*>(packed.data());
    z.avail_in = uInt(packed.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // The output holds exactly the corpus size, so one call with Z_FINISH must reach Z_STREAM_END.
    if (inflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate");
    inflateEnd(&z);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * corpus.size()));
}

void BM_UnzipItemInflate(benchmark::State& state) {
  const auto& corpus = Corpus();
  const std::string archive = MakeArchive();
  std::vector<unsigned char> out(corpus.size());
  for (auto _ : state) {
    HZIP zip = OpenZip(archive.data(), unsigned(archive.size()), nullptr);
    // The archive holds a single entry, so index 0 is the corpus.
    if (UnzipItem(zip, 0, out.data(), unsigned(out.size())) != kOk) state.SkipWithError("UnzipItem");
    CloseZip(zip);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * corpus.size()));
}

// Three repetitions, so the reporter compares medians rather than single runs.
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ZipAddDeflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_UnzipItemInflate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("%zu bytes of mixed corpus; target: within 1.2x of zlib\n", Corpus().size());
  // Each zip benchmark is divided by zlib's raw counterpart on the same bytes.
  bench::RatioReporter reporter({{"BM_ZipAddDeflate", "BM_ZlibDeflate"}, {"BM_UnzipItemInflate", "BM_ZlibInflate"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
