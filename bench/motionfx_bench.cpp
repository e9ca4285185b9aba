// Per-frame cost of the detector alone and of correction + detection, as
// multiples of a plain memcpy of the same frame, at 640x480 and 1280x720,
// 24 and 32 bits, on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "motionfx/colour_corrector.h"
#include "motionfx/mixing_filter.h"
#include "motionfx/move_detector.h"
#include "platform/image_codec.h"
#include "ratio_reporter.h"

namespace {

constexpr int kFrames = 16;

// A textured still scene with a person-sized ellipse crossing it, slow
// lighting drift and sensor noise: frames like a webcam's, made up front.
std::vector<std::vector<uint8_t>> Scene(int w, int h, int bpp) {
  std::vector<std::vector<uint8_t>> frames(kFrames, std::vector<uint8_t>(size_t(w) * h * bpp));
  uint32_t noise = 12345;
  for (int f = 0; f < kFrames; ++f) {
    const double cx = w * (0.3 + 0.02 * f), cy = h * 0.5, rx = w * 0.12, ry = h * 0.4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &frames[size_t(f)][(size_t(y) * w + x) * bpp];
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        const bool person = dx * dx + dy * dy < 1.0;
        for (int c = 0; c < 3; ++c) {
          noise = noise * 1664525u + 1013904223u;
          const int base = person ? 60 + 40 * c : 90 + int(60 * std::sin(x * 0.05 + c) * std::cos(y * 0.03));
          p[c] = uint8_t(std::clamp(base + f / 4 + int(noise >> 29) - 4, 0, 255));
        }
        if (bpp == 4) p[3] = 255;
      }
  }
  return frames;
}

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
  const auto frames = Scene(w, h, bpp);
  platform::SteppedTicks ticks(1000, 40);
  MoveDetector detector(ticks);
  std::vector<uint8_t> map(size_t(w) * h);
  detector.Process(frames[0].data(), map.data(), w, h, w * bpp);
  int f = 0;
  for (auto _ : state) {
    detector.Process(frames[size_t(f)].data(), map.data(), w, h, w * bpp);
    f = (f + 1) % kFrames;
    benchmark::DoNotOptimize(map.data());
  }
}

void Corrector(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  const auto frames = Scene(w, h, bpp);
  ColourCorrector corrector;
  std::vector<uint8_t> work(frames[0].size());
  int f = 0;
  for (auto _ : state) {
    corrector.Correct(w, h, w * bpp, frames[size_t(f)].data(), nullptr, frames[0].data(), work.data());
    f = (f + 1) % kFrames;
    benchmark::DoNotOptimize(work.data());
  }
}

void CorrectAndDetect(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  const auto frames = Scene(w, h, bpp);
  platform::SteppedTicks ticks(1000, 40);
  MoveDetector detector(ticks);
  ColourCorrector corrector;
  std::vector<uint8_t> map(size_t(w) * h), work(frames[0].size());
  detector.Process(frames[0].data(), map.data(), w, h, w * bpp);
  int f = 0;
  for (auto _ : state) {
    // As the mixing filter runs them: against the detector's reference,
    // leaving out what moved in the previous frame.
    corrector.Correct(w, h, w * bpp, frames[size_t(f)].data(), map.data(), detector.GetReferenceBackground(),
                      work.data());
    detector.Process(work.data(), map.data(), w, h, w * bpp);
    f = (f + 1) % kFrames;
    benchmark::DoNotOptimize(map.data());
  }
}

// The whole per-frame flow: correction, detection and mixing with a picture
// behind the person and soft edges of 3 pixels inside and out.
void FullFlow(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1)), bpp = int(state.range(2));
  const auto frames = Scene(w, h, bpp);
  // A 320 x 240 gradient picture, rescaled to the frame by the mixer.
  std::vector<uint8_t> picture(320 * 240 * 4);
  for (size_t i = 0; i < picture.size(); i += 4)
    picture[i] = uint8_t(i / 4 % 320), picture[i + 1] = uint8_t(i / 4 / 320), picture[i + 2] = 90, picture[i + 3] = 255;
  const std::string path = "/tmp/lumetto-bench-background-" + std::to_string(w) + ".png";
  if (!platform::EncodeImageFile(platform::ImageFormat::Png, path, picture.data(), 320, 240, 320 * 4)) {
    state.SkipWithError("cannot write the background picture");
    return;
  }
  platform::SteppedTicks ticks(1000, 40);
  MixingFilter filter(ticks);
  filter.SetFormat(w, h, bpp, LayerMixer::RowOrder::kTopDown);
  MixParams mix;
  for (size_t i = 0; i < path.size(); ++i) mix.backgroundImage[i] = char16_t(path[i]);
  mix.internalEdgeWidth = mix.externalEdgeWidth = 3;
  filter.SetMixParams(&mix);
  filter.Run();
  std::vector<uint8_t> frame(frames[0].size());
  int f = 0;
  for (auto _ : state) {
    std::memcpy(frame.data(), frames[size_t(f)].data(), frame.size());  // the sample copy the element makes
    filter.ProcessSample(frame.data(), frame.size(), int64_t(3) * 10000000);
    f = (f + 1) % kFrames;
    benchmark::DoNotOptimize(frame.data());
  }
  filter.Stop();
  std::remove(path.c_str());
}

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
  bench::RatioReporter reporter(
      {{"Detector", "Memcpy"}, {"Corrector", "Memcpy"}, {"CorrectAndDetect", "Memcpy"}, {"FullFlow", "Memcpy"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
