// Bitmap::Scale on the two cases held against Pillow's resize: a 1280 x 720
// picture to an 80 x 60 thumbnail with the bilinear filter of width 1, and a
// 640 x 480 picture enlarged to 1280 x 960 with the box filter. Run through
// bench/pillow_ratio.py, which times Pillow on the same pictures in the same
// run and prints the ratio; the pictures come from the same formula there.
#include <benchmark/benchmark.h>

#include <memory>

#include "pixkit/bitmap.h"

namespace {

APP_GUI::ArgbBitmap Picture(int width, int height) {
  APP_GUI::ArgbBitmap picture(width, height);
  uint8_t* p = picture.Pixels();
  for (uint64_t i = 0, n = uint64_t(width) * height * 4; i < n; ++i) p[i] = uint8_t((i * 2654435761u) >> 13);
  return picture;
}

void Scale(benchmark::State& state, int width, int height, int to_width, int to_height, const APP_GUI::Filter& filter) {
  const APP_GUI::ArgbBitmap source = Picture(width, height);
  APP_GUI::ArgbBitmap target(to_width, to_height);
  for (auto _ : state) {
    if (!APP_GUI::Bitmap::Scale(source, target, filter, 4)) state.SkipWithError("Scale failed");
    benchmark::DoNotOptimize(target.Pixels());
  }
}

void BM_ThumbnailBilinear(benchmark::State& state) { Scale(state, 1280, 720, 80, 60, APP_GUI::BilinearFilter(1.0)); }
void BM_EnlargeBox(benchmark::State& state) { Scale(state, 640, 480, 1280, 960, APP_GUI::BoxFilter(0.5)); }

BENCHMARK(BM_ThumbnailBilinear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnlargeBox)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
