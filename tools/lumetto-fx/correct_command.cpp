// lumetto-fx correct: each frame corrected against the corrector's stored
// reference (the first frame), with its 1/0 result.
#include <vector>

#include "commands.h"
#include "motionfx/colour_corrector.h"
#include "raw_io.h"

namespace fx {

// Reads fixed-size frames until the reader stops and corrects each into a separate buffer. Outputs
// go through AtomicFile, so the final paths are only replaced once every frame and every commit
// has succeeded.
int RunCorrect(const Options& o) {
  const size_t frameBytes = size_t(o.width) * o.height * o.bpp;
  std::string error;
  FrameReader in;
  AtomicFile out, results;
  if (!in.Open(o.in, frameBytes, error) || !out.Open(o.out, error) ||
      (!o.results.empty() && !results.Open(o.results, error)))
    return Fail(error);

  ColourCorrector corrector;
  corrector.SetParams(o.correction);
  std::vector<uint8_t> frame, corrected(frameBytes);
  Progress progress("correct", in.FrameCount());
  size_t index = 0;
  while (in.Next(frame, error)) {
    // The stride is width times bpp with no row padding, for example 320 x 3 = 960 bytes.
    const int result =
        corrector.Correct(o.width, o.height, o.width * o.bpp, frame.data(), nullptr, nullptr, corrected.data());
    if (!out.Write(corrected.data(), corrected.size(), error)) return Fail(error);
    if (results.IsOpen() && !results.Printf(error, "%zu\t%d\n", index, result)) return Fail(error);
    progress.Tick(++index);
  }
  // Next returns false both at a clean end of input and on a failure, and only a non-empty error
  // tells the two apart.
  if (!error.empty()) return Fail(error);
  if (!out.Commit(error) || (results.IsOpen() && !results.Commit(error))) return Fail(error);
  progress.Finish(index);
  return 0;
}

}  // namespace fx
