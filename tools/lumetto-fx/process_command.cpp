// lumetto-fx process: raw frames through the mixing filter's per-sample flow
// (start delay, bypass, correction, detection, mixing), in the frames' own
// bottom-up row order; optionally the move map after each frame (zero for
// frames that passed unprocessed).
#include <vector>

#include "commands.h"
#include "motionfx/mixing_filter.h"
#include "raw_io.h"

namespace fx {

int RunProcess(const Options& o) {
  const size_t frameBytes = size_t(o.width) * o.height * o.bpp;
  std::string error;
  FrameReader in;
  AtomicFile out, maps;
  if (!in.Open(o.in, frameBytes, error) || !out.Open(o.out, error) ||
      (!o.moveMaps.empty() && !maps.Open(o.moveMaps, error)))
    return Fail(error);

  platform::SteppedTicks ticks(1000, o.intervalMs);
  MixingFilter filter(ticks);
  filter.SetFormat(o.width, o.height, o.bpp, LayerMixer::RowOrder::kBottomUp);
  filter.SetCorrectionParams(&o.correction);
  filter.SetDetectorParams(&o.detector);
  filter.SetMixParams(&o.mix);
  filter.Run();
  std::vector<uint8_t> frame;
  const std::vector<uint8_t> still(size_t(o.width) * o.height, 0);
  Progress progress("process", in.FrameCount());
  size_t index = 0;
  while (in.Next(frame, error)) {
    const uint64_t before = filter.ProcessedFrames();
    const int64_t startMs = o.startMs + int64_t(index) * o.stepMs;
    filter.ProcessSample(frame.data(), frame.size(), startMs * 10000);
    if (!out.Write(frame.data(), frame.size(), error)) return Fail(error);
    if (maps.IsOpen()) {
      const auto& map = filter.ProcessedFrames() == before ? still : filter.MoveMap();
      if (!maps.Write(map.data(), map.size(), error)) return Fail(error);
    }
    progress.Tick(++index);
  }
  filter.Stop();
  if (!error.empty()) return Fail(error);
  if (!out.Commit(error) || (maps.IsOpen() && !maps.Commit(error))) return Fail(error);
  progress.Finish(index);
  return 0;
}

}  // namespace fx
