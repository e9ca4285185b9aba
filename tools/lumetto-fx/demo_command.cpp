// lumetto-fx demo: the built-in scene through the mixing filter's per-frame
// flow (colour correction, detection, mixing with no layers configured), with
// per-frame figures and a contact sheet.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "contact_sheet.h"
#include "demo_scene.h"
#include "motionfx/mixing_filter.h"
#include "platform/image_codec.h"
#include "raw_io.h"

namespace fx {
namespace {

constexpr int kBpp = 3;
// Scene frame indices copied to the contact sheet, where position k in this list becomes sheet row
// k. An index outside 0..kFrames-1 would never match, so its row would never be added.
constexpr int kSheetFrames[] = {58, 64, 72, 80, 96, 104, 118, 128, 136, 146};

struct Counts {
  size_t person = 0, other = 0;
};

// Counts map bytes of 255 as person and 63 as other. Every other value counts toward neither, so
// the two percentages need not add up to 100.
Counts CountMap(const std::vector<uint8_t>& map) {
  Counts c;
  for (uint8_t v : map) c.person += v == 255, c.other += v == 63;
  return c;
}

}  // namespace

int RunDemo(const Options& o) {
  // A folder that already exists is accepted and reused.
  if (mkdir(o.out.c_str(), 0755) != 0 && errno != EEXIST) return Fail(o.out + ": " + std::strerror(errno));
  constexpr int w = DemoScene::kWidth, h = DemoScene::kHeight;
  const DemoScene scene(kBpp);
  // The filter's clock starts at tick 1000 and advances intervalMs per frame, as the --interval-ms
  // help line describes.
  platform::SteppedTicks ticks(1000, o.intervalMs);
  MixingFilter filter(ticks);
  filter.SetFormat(w, h, kBpp, LayerMixer::RowOrder::kBottomUp);
  filter.SetCorrectionParams(&o.correction);
  filter.SetDetectorParams(&o.detector);
  filter.Run();

  std::string error;
  AtomicFile figures, rawFrames;
  if (!figures.Open(o.out + "/figures.tsv", error)) return Fail(error);
  if (!o.frames.empty() && !rawFrames.Open(o.frames, error)) return Fail(error);
  figures.Printf(
      error,
      "frame\ttime_s\tphase\tcorrected\tperson_pct\tother_pct\tcentre_x\tcentre_y\tleft\ttop\tright\tbottom\tms\n");
  std::printf("%5s %6s  %-20s %4s %7s %7s %11s %19s %6s\n", "frame", "time", "phase", "corr", "person%", "other%",
              "centre", "box", "ms");

  ContactSheet sheet(w, h, int(std::size(kSheetFrames)));
  std::vector<uint8_t> frame, shown;
  // An all-zero map stands in while the filter has no move map, so the counts and the sheet always
  // get a full width-by-height map.
  const std::vector<uint8_t> still(size_t(w) * h, 0);
  size_t processed = 0;
  double busy = 0;
  Progress progress("demo", DemoScene::kFrames);
  for (int i = 0; i < DemoScene::kFrames; ++i) {
    scene.Render(i, frame);
    if (rawFrames.IsOpen() && !rawFrames.Write(frame.data(), frame.size(), error)) return Fail(error);
    // The filter works on a copy, so the raw dump above keeps the untouched scene frame while the
    // sheet shows the processed one.
    shown = frame;
    const double time = i * o.intervalMs / 1000.0;
    const auto start = std::chrono::steady_clock::now();
    // The sample time is in units of 10000 per millisecond, that is 100 ns. For example, frame 3
    // at 40 ms gives 3 x 40 x 10000 = 1,200,000.
    filter.ProcessSample(shown.data(), shown.size(), int64_t(i) * o.intervalMs * 10000);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // processed mirrors the filter's count. If ProcessSample did not raise it, the frame passed
    // through unprocessed and is shown as "-" with no time, centre or box.
    const bool pass = filter.ProcessedFrames() == processed;
    const char* result = pass ? "-" : !o.correction.correct ? "off" : filter.LastCorrection() ? "1" : "0";
    if (!pass) {
      // busy is kept in seconds, so the closing frames-per-second figure is just processed / busy.
      busy += ms / 1000;
      ++processed;
    }
    const std::vector<uint8_t>& map = filter.MoveMap().empty() ? still : filter.MoveMap();
    const Counts n = CountMap(map);
    int cx = -1, cy = -1, l = -1, t = -1, r = -1, b = -1;
    if (!pass) {
      filter.Detector().GetObjectCenter(cx, cy);
      filter.Detector().GetObjectBounds(l, t, r, b);
    }
    const double person = 100.0 * n.person / map.size(), other = 100.0 * n.other / map.size();
    const double shownMs = pass ? 0.0 : ms;
    std::printf("%5d %5.2fs  %-20s %4s %6.1f%% %6.1f%% %5d,%-5d %4d,%-4d-%4d,%-4d %6.2f\n", i, time,
                DemoScene::Phase(i), result, person, other, cx, cy, l, t, r, b, shownMs);
    figures.Printf(error, "%d\t%.2f\t%s\t%s\t%.2f\t%.2f\t%d\t%d\t%d\t%d\t%d\t%d\t%.3f\n", i, time, DemoScene::Phase(i),
                   result, person, other, cx, cy, l, t, r, b, shownMs);
    for (size_t k = 0; k < std::size(kSheetFrames); ++k)
      if (kSheetFrames[k] == i) sheet.Add(int(k), shown.data(), kBpp, map.data(), l, t, r, b);
    progress.Tick(size_t(i) + 1);
  }
  // Printf failures inside the loop only set error, and they are caught here before anything is
  // committed. Raw frame write failures return at once instead.
  if (!error.empty() || !figures.Commit(error) || (rawFrames.IsOpen() && !rawFrames.Commit(error))) return Fail(error);
  const std::string sheetPath = o.out + "/sheet.png";
  if (!sheet.Save(sheetPath, error)) return Fail(error);
  const auto backdrop = DemoScene::Backdrop();
  if (!platform::EncodeImageFile(platform::ImageFormat::Png, o.out + "/backdrop.png", backdrop.data(), w, h,
                                 size_t(w) * 4, &error))
    return Fail(error);
  std::printf("\n%zu of %d frames processed (%dx%d, %d bits) in %.1f ms: %.0f frames per second on one core\n",
              processed, DemoScene::kFrames, w, h, kBpp * 8, busy * 1000, busy > 0 ? processed / busy : 0.0);
  std::printf("wrote %s (frames beside their move maps) and %s/figures.tsv\n", sheetPath.c_str(), o.out.c_str());
  return 0;
}

}  // namespace fx
