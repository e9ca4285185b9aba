// Cost of one movie snapshot through the player (request to the worker,
// drawing, done), as a multiple of the mixing filter's per-frame work at the
// same size (a decorative movie may cost no more), and of the engine's
// drawing alone as a multiple of a memcpy of the same 32-bit surface; for
// the shipped skins' movies and a fixture of gradients and bitmaps, at
// 640x480 and 1280x720.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "moviehost/flash.h"
#include "moviehost/movie.h"
#include "ratio_reporter.h"
#include "swf_writer.h"
#include "webcam_scene.h"

namespace {

using swfwriter::Fill;
using swfwriter::Path;
using swfwriter::Rgba;

// A 640x480 stage of overlapping linear and radial gradients and clipped and
// repeating bitmap fills, some half transparent.
std::vector<uint8_t> GradientsAndBitmaps() {
  swfwriter::Writer w(8, 640, 480, 24);
  std::vector<Rgba> pixels(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      pixels[size_t(y) * 32 + x] = {uint8_t(x * 8), uint8_t(y * 8), 128, uint8_t(128 + x * 4)};
  const uint16_t bitmap = w.Bitmap(32, 32, pixels);
  int depth = 1;
  for (int i = 0; i < 12; ++i) {
    const double x = 40 + (i % 4) * 150, y = 40 + (i / 4) * 140;
    Fill fill;
    switch (i % 4) {
      case 0:
      case 1:
        fill.kind = i % 4 ? Fill::Kind::Radial : Fill::Kind::Linear;
        fill.stops = {{0, {255, 40, 0, 255}}, {128, {0, 200, 80, 160}}, {255, {20, 40, 255, 255}}};
        fill.scaleX = fill.scaleY = 160 / 1638.4;
        fill.rotate = 30.0 * i;
        fill.x = x + 80, fill.y = y + 60;
        break;
      default:
        fill.kind = Fill::Kind::Bitmap;
        fill.bitmapId = bitmap;
        fill.repeat = i % 4 == 3;
        fill.scaleX = fill.scaleY = fill.repeat ? 1.5 : 5;
        fill.rotate = 15.0 * i;
        fill.x = x, fill.y = y;
        break;
    }
    w.PlaceObject(depth++, {.id = w.Shape({Path::Ellipse(x + 80, y + 60, 90, 70)}, fill), .alphaPercent = 80});
  }
  w.ShowFrame();
  return w.Finish(true);
}

// The movies by index: the leaves skin's, the fixture (written once), the
// snowfall skin's.
constexpr int kFixture = 1;
const std::string& MoviePath(int index) {
  static const std::string fixture = [] {
    const std::string path = "/tmp/moviehost-bench-" + std::to_string(getpid()) + ".swf";
    const auto bytes = GradientsAndBitmaps();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) std::fwrite(bytes.data(), 1, bytes.size(), f), std::fclose(f);
    return path;
  }();
  static const std::string leaves = SKIN_MOVIE, snowfall = SNOWFALL_MOVIE;
  return index == 0 ? leaves : index == kFixture ? fixture : snowfall;
}

void Memcpy(benchmark::State& state) {
  const size_t bytes = size_t(state.range(1)) * state.range(2) * 4;
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

// The reference for snapshots: the mixing filter on a webcam's frames of
// the same size (the movie's argument only pairs the names).
void MixingFilter(benchmark::State& state) {
  bench::MixingFlow flow(int(state.range(1)), int(state.range(2)), 3);
  if (!flow.Ready()) return state.SkipWithError("cannot write the background picture");
  for (auto _ : state) benchmark::DoNotOptimize(flow.Step());
}

void Snapshot(benchmark::State& state) {
  SWF::Flash flash;
  if (!flash.Load(MoviePath(int(state.range(0))).c_str(), SWF::DEFAULT_TIMEOUT) ||
      !flash.SetMovieSize(unsigned(state.range(1)), unsigned(state.range(2)), SWF::DEFAULT_TIMEOUT)) {
    state.SkipWithError("the movie did not load");
    return;
  }
  for (auto _ : state)
    if (!flash.MakeSnapshot(SWF::DEFAULT_TIMEOUT)) state.SkipWithError("snapshot failed");
  flash.Stop(SWF::DEFAULT_TIMEOUT);
}

void Render(benchmark::State& state) {
  auto movie = SWF::Movie::LoadFile(MoviePath(int(state.range(0))));
  if (!movie) {
    state.SkipWithError("the movie did not load");
    return;
  }
  const int w = int(state.range(1)), h = int(state.range(2));
  std::vector<uint8_t> pixels(size_t(w) * h * 4);
  for (auto _ : state) {
    // A frame on each time, as a playing movie draws.
    movie->Advance();
    std::memset(pixels.data(), 0, pixels.size());
    movie->Render(pixels.data(), w, h, size_t(w) * 4);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int movie : {0, 1, 2})
    for (auto [w, h] : {std::pair{640, 480}, {1280, 720}}) b->Args({movie, w, h});
  b->ArgNames({"movie", "w", "h"});
  b->Unit(benchmark::kMicrosecond);
  // The snapshot waits on the worker thread: wall time for every benchmark,
  // so the ratios compare like with like.
  b->UseRealTime();
}

BENCHMARK(Memcpy)->Apply(Sizes);
BENCHMARK(MixingFilter)->Apply(Sizes);
BENCHMARK(Snapshot)->Apply(Sizes);
BENCHMARK(Render)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter({{"Snapshot", "MixingFilter"}, {"Render", "Memcpy"}, {"MixingFilter", "Memcpy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::remove(MoviePath(kFixture).c_str());
}
