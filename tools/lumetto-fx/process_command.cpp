// lumetto-fx process: raw frames through the mixing filter's per-sample flow
// (start delay, bypass, correction, detection, mixing), in the frames' own
// bottom-up row order; optionally the move map after each frame (zero for
// frames that passed unprocessed).
#include <cstdio>
#include <vector>

#include "commands.h"
#include "motionfx/mixing_filter.h"
#include "platform/report.h"
#include "raw_io.h"

namespace fx {
namespace {

// Shows the mixer's reports and notes whether a picture or movie named on the
// command line could not be loaded.
class LayerReports {
 public:
  LayerReports()
      : previous_(platform::SetReportSink([this](const std::string& text, const std::string& caption) {
          std::fprintf(stderr, "lumetto-fx: %s: %s\n", caption.c_str(), text.c_str());
          if (caption == "LoadImage" || caption == "LoadMovie") failed_ = true;
        })) {}
  ~LayerReports() { platform::SetReportSink(previous_); }
  LayerReports(const LayerReports&) = delete;
  LayerReports& operator=(const LayerReports&) = delete;

  bool Failed() const { return failed_; }

 private:
  bool failed_ = false;
  platform::ReportSink previous_;
};

}  // namespace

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
  LayerReports reports;
  filter.SetMixParams(&o.mix);
  filter.Run();
  // Frames mixed without a layer that was asked for would be wrong output.
  if (reports.Failed()) return Fail("a picture or movie given could not be loaded; nothing written");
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
