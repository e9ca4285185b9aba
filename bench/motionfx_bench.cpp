// Per-frame cost of the detector alone and of correction + detection, as
// multiples of a plain memcpy of the same frame, at 640x480 and 1280x720,
// 24 and 32 bits, on one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "motionfx/colour_corrector.h"
#include "motionfx/move_detector.h"
#include "ratio_reporter.h"
#include "webcam_scene.h"

namespace {

using bench::kSceneFrames;
using bench::WebcamScene;

// The reference for every ratio here: one copy of w * h * bpp bytes, for example 640 * 480 * 3 =
// 921,600, with ClobberMemory keeping the copy from being dropped as unused.
void Memcpy(benchmark::State& state) {
  const size_t bytes = size_t(state.range(0)) * state.range(1) * state.range(2);
  std::vector<uint8_t> a(bytes, 1), b(bytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

void Detector(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  const auto frames = WebcamScene(w, h, bpp);
  platform::SteppedTicks ticks(1000, 40);
  MoveDetector detector(ticks);
  std::vector<uint8_t> map(size_t(w) * h);
  // One call on the first frame before the timed loop, so the detector's first frame is not
  // counted in the timings.
  detector.Process(frames[0].data(), map.data(), w, h, w * bpp);
  int f = 0;
  for (auto _ : state) {
    detector.Process(frames[size_t(f)].data(), map.data(), w, h, w * bpp);
    // Walks the kSceneFrames (16) frames in turn and wraps, so after frame 15 comes frame 0 again.
    f = (f + 1) % kSceneFrames;
    benchmark::DoNotOptimize(map.data());
  }
}

void Corrector(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  const auto frames = WebcamScene(w, h, bpp);
  ColourCorrector corrector;
  std::vector<uint8_t> work(frames[0].size());
  int f = 0;
  for (auto _ : state) {
    // No mask, and the scene's first frame as the reference, so this times the correction on its
    // own.
    corrector.Correct(w, h, w * bpp, frames[size_t(f)].data(), nullptr, frames[0].data(), work.data());
    f = (f + 1) % kSceneFrames;
    benchmark::DoNotOptimize(work.data());
  }
}

void CorrectAndDetect(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  const auto frames = WebcamScene(w, h, bpp);
  platform::SteppedTicks ticks(1000, 40);
  MoveDetector detector(ticks);
  ColourCorrector corrector;
  std::vector<uint8_t> map(size_t(w) * h), work(frames[0].size());
  // As in Detector, one untimed call first, so the first Correct already has a map and a reference
  // background.
  detector.Process(frames[0].data(), map.data(), w, h, w * bpp);
  int f = 0;
  for (auto _ : state) {
    // As the mixing filter runs them: against the detector's reference,
    // leaving out what moved in the previous frame.
    corrector.Correct(w, h, w * bpp, frames[size_t(f)].data(), map.data(), detector.GetReferenceBackground(),
                      work.data());
    // The detector reads the corrected frame in work, and the map it writes becomes the mask for
    // the next Correct call; this order gives the one-frame lag.
    detector.Process(work.data(), map.data(), w, h, w * bpp);
    f = (f + 1) % kSceneFrames;
    benchmark::DoNotOptimize(map.data());
  }
}

// The whole per-frame flow, the mixing filter's.
void FullFlow(benchmark::State& state) {
  bench::MixingFlow flow(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  // SkipWithError returns void, so the run stops here without timing when the background picture
  // was not written.
  if (!flow.Ready()) return state.SkipWithError("cannot write the background picture");
  for (auto _ : state) benchmark::DoNotOptimize(flow.Step());
}

// Four argument sets: 640 x 480 and 1280 x 720, each at 3 and 4 bytes per pixel, reported in
// microseconds.
void Sizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, {1280, 720}})
    for (int bpp : {3, 4}) b->Args({w, h, bpp});
  b->ArgNames({"w", "h", "bpp"});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Memcpy)->Apply(Sizes);
BENCHMARK(Detector)->Apply(Sizes);
BENCHMARK(Corrector)->Apply(Sizes);
BENCHMARK(CorrectAndDetect)->Apply(Sizes);
BENCHMARK(FullFlow)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Each benchmark is divided by Memcpy with the same w, h and bpp, matched by the suffix of its
  // full name.
  bench::RatioReporter reporter(
      {{"Detector", "Memcpy"}, {"Corrector", "Memcpy"}, {"CorrectAndDetect", "Memcpy"}, {"FullFlow", "Memcpy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
