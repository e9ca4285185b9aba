// lumetto-fx detect: one move map (and optionally the object's centre and box)
// per input frame.
#include <vector>

#include "commands.h"
#include "motionfx/move_detector.h"
#include "raw_io.h"

namespace fx {

// Writes one map of width x height bytes per frame whatever the bpp. Object rows are numbered from
// 0 in read order.
int RunDetect(const Options& o) {
  const size_t frameBytes = size_t(o.width) * o.height * o.bpp;
  std::string error;
  FrameReader in;
  AtomicFile maps, objects;
  if (!in.Open(o.in, frameBytes, error) || !maps.Open(o.moveMaps, error) ||
      (!o.objects.empty() && !objects.Open(o.objects, error)))
    return Fail(error);

  // The clock starts at tick 1000 and steps intervalMs per frame, the same setup the demo and
  // process commands use.
  platform::SteppedTicks ticks(1000, o.intervalMs);
  MoveDetector detector(ticks);
  detector.SetParams(o.detector);
  std::vector<uint8_t> frame, map(size_t(o.width) * o.height);
  Progress progress("detect", in.FrameCount());
  size_t index = 0;
  while (in.Next(frame, error)) {
    detector.Process(frame.data(), map.data(), o.width, o.height, o.width * o.bpp);
    if (!maps.Write(map.data(), map.size(), error)) return Fail(error);
    if (objects.IsOpen()) {
      int x, y, left, top, right, bottom;
      detector.GetObjectCenter(x, y);
      detector.GetObjectBounds(left, top, right, bottom);
      if (!objects.Printf(error, "%zu\t%d\t%d\t%d\t%d\t%d\t%d\n", index, x, y, left, top, right, bottom))
        return Fail(error);
    }
    progress.Tick(++index);
  }
  // Next returns false at a clean end as well as on failure, and only a non-empty error marks a
  // failure.
  if (!error.empty()) return Fail(error);
  // Output files are moved into place only after every frame has been written.
  if (!maps.Commit(error) || (objects.IsOpen() && !objects.Commit(error))) return Fail(error);
  progress.Finish(index);
  return 0;
}

}  // namespace fx
