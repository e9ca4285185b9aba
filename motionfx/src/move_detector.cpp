// The detector's per-frame pipeline, in order: frame rate, geometry, working
// image, background update, threshold, despeckle and grow, gap closing,
// scene change, motion counters and forgetting, reference update, objects,
// dimming, filling the main object.
#include "motionfx/move_detector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "median_filter.h"
#include "move_map_ops.h"
#include "pixel_kernels.h"

namespace {

// Handed to CloseGaps as max_gap, where a gap is bridged only while the distance from the last set
// pixel before it to the next set pixel is under 24, so at most 22 clear pixels are filled.
constexpr int kMaxGap = 24;
// Handed to CloseGaps as min_run: only a run longer than 6 set pixels can open a gap that may be
// bridged.
constexpr int kMinRun = 6;
// Frames further apart than this say nothing about the frame rate.
constexpr int kMaxRateInterval = 333;

// D = (S * a + D * (100 - a) + 50) / 100 per byte; a <= 0 keeps D, a >= 100 copies S.
void BlendBytes(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t n, int admix) {
  // A zero or negative admix leaves the running background frozen; relearning and forgetting are
  // then the only ways it changes.
  if (admix <= 0) return;
  if (admix >= 100) {
    std::memcpy(dst, src, n);
    return;
  }
  motionfx::BlendRow(src, dst, n, admix);
}

}  // namespace

// Frame timing comes only from this tick counter, read once per processed frame in
// UpdateFrameRate.
MoveDetector::MoveDetector(platform::TickCounter& ticks) : ticks_(ticks) {}

// Returned as a copy under the lock, so Process works on one consistent set of parameters even if
// SetParams runs meanwhile.
DetectorParams MoveDetector::GetParams() const {
  std::lock_guard lock(paramsLock_);
  return params_;
}

void MoveDetector::SetParams(const DetectorParams& params) {
  std::lock_guard lock(paramsLock_);
  // Grey and colour mode store the backgrounds in different layouts (one byte a pixel or a frame's
  // bytes), so switching between them forces a relearn on the next frame.
  if ((params.greyProcessing != 0) != (params_.greyProcessing != 0)) relearn_ = true;
  params_ = params;
}

void MoveDetector::GetObjectCenter(int& x, int& y) const {
  // -1 means no geometry or no object; MixingFilter passes these on to the mixer as they are.
  if (width_ < 1 || !labeler_.HasLargest()) {
    x = y = -1;
    return;
  }
  const ObjectRecord& r = labeler_.Record(labeler_.LargestLabel());
  x = r.centreX;
  y = r.centreY;
}

void MoveDetector::GetObjectBounds(int& left, int& top, int& right, int& bottom) const {
  if (width_ < 1 || !labeler_.HasLargest()) {
    left = top = right = bottom = -1;
    return;
  }
  const ObjectRecord& r = labeler_.Record(labeler_.LargestLabel());
  left = r.left;
  top = r.top;
  right = r.right;
  bottom = r.bottom;
}

// Null until an accepted geometry exists; in grey mode only the first width x height bytes hold a
// grey image, not a frame.
const uint8_t* MoveDetector::GetReferenceBackground() const { return reference_.empty() ? nullptr : reference_.data(); }

// Two frames within one tick (or a clock that steps back) carry no rate
// information: the estimate is left as it is rather than fed an unbounded or
// negative value.
void MoveDetector::UpdateFrameRate(uint32_t now) {
  // The unsigned difference is cast to signed so a clock that steps back gives a negative
  // interval. Example: 40 ticks gives 25 fps, and with a previous estimate of 15 the new one is
  // (25 + 15) / 2 = 20.
  const auto interval = int32_t(now - previousTick_);
  if (interval >= 1 && interval < kMaxRateInterval) frameRate_ = (1000.0 / interval + frameRate_) * 0.5;
  previousTick_ = now;
  currentTick_ = now;
}

bool MoveDetector::UpdateGeometry(int width, int height, int row_bytes, uint32_t now) {
  // Any change of size or row length drops every buffer, counter and span before checking the new
  // geometry.
  if (width != width_ || height != height_ || row_bytes != rowBytes_) {
    for (auto* buffer : {&grey_, &running_, &reference_, &work_, &mapScratch_, &rowScratch_, &marks_}) {
      buffer->clear();
      buffer->shrink_to_fit();
    }
    counters_ = {};
    counterSpans_ = {};
    columnScratch_ = {};
    // Accepted only when a row holds 1 to 4 bytes a pixel after integer division; padding is
    // ignored, e.g. width 10 with 32 row bytes gives bpp 3.
    if (width >= 1 && height >= 1 && row_bytes >= width && row_bytes / width < 5) {
      width_ = width;
      height_ = height;
      rowBytes_ = row_bytes;
      bpp_ = row_bytes / width;
      const size_t pixels = size_t(width) * size_t(height);
      const size_t bytes = size_t(row_bytes) * size_t(height);
      grey_.assign(pixels, 0);
      running_.assign(bytes, 0);
      reference_.assign(bytes, 0);
      counters_.assign(pixels, 0);
      counterSpans_.assign(size_t(height), Span{width, 0});
      // Holds either a colour median result (frame bytes) or the grey image before its median
      // (pixels), hence the larger of the two.
      work_.assign(std::max(bytes, pixels), 0);
      // DespeckleAndGrow takes a pixels-sized OR plane, a pixels-sized plane of kept pixels and
      // one zero row.
      mapScratch_.assign(2 * pixels + size_t(width), 0);
      rowScratch_.assign(size_t(row_bytes), 0);
      marks_.assign(pixels, 0);
      // Three ints a column: CloseGaps's run length, run start and gap start, and FillObject's
      // first and last rows.
      columnScratch_.assign(3 * size_t(width), 0);
      labeler_.SetSize(width, height);
      // The first frame after a geometry change seeds both backgrounds instead of being compared
      // with zeros.
      relearn_ = true;
      crowdCount_ = 0;
      previousTick_ = currentTick_ = now;
    } else {
      width_ = height_ = rowBytes_ = bpp_ = 0;
      labeler_.SetSize(0, 0);
    }
  }
  return width_ >= 1 && height_ >= 1;
}

void MoveDetector::Process(const uint8_t* frame, uint8_t* move_map, int width, int height, int row_bytes) {
  UpdateFrameRate(ticks_.Now());
  const DetectorParams p = GetParams();
  // Seconds times frames a second gives a frame count, e.g. 10 s at 25 fps gives 250.5, truncated
  // to 250.
  const double forget = std::min(p.forgetTime * frameRate_ + 0.5, 2147483647.0);
  // A negative (or NaN) forget time turns forgetting off rather than wrapping.
  const uint32_t forgetFrames = forget >= 1.0 ? uint32_t(forget) : 0;

  // The frame rate is updated first, so even a rejected frame keeps the interval measurement
  // current.
  if (!UpdateGeometry(width, height, row_bytes, currentTick_)) return;
  if (!frame || !move_map) return;

  const bool grey = p.greyProcessing != 0;
  const size_t pixels = size_t(width_) * size_t(height_);
  const uint8_t* work;
  size_t bytes;
  if (grey) {
    // With median filtering, the grey image goes to work_ and the median writes the result into
    // grey_; without it, it goes to grey_ directly.
    uint8_t* out = p.medianFiltering ? work_.data() : grey_.data();
    if (bpp_ == 3 || bpp_ == 4) {
      for (int y = 0; y < height_; ++y) {
        const uint8_t* __restrict px = frame + size_t(y) * rowBytes_;
        uint8_t* __restrict g = out + size_t(y) * width_;
        // Weighted grey with rounding: blue 100, green 200, red 50 gives (100 + 400 + 50 + 2) >> 2
        // = 138.
        for (int x = 0; x < width_; ++x, px += bpp_) g[x] = uint8_t((px[0] + 2 * px[1] + px[2] + 2) >> 2);
      }
    } else if (p.medianFiltering) {
      std::memcpy(out, grey_.data(), pixels);
    }
    if (p.medianFiltering) motionfx::GreyMedian(out, grey_.data(), width_, height_);
    work = grey_.data();
    bytes = pixels;
  } else {
    bytes = size_t(rowBytes_) * size_t(height_);
    if (p.medianFiltering && (bpp_ == 3 || bpp_ == 4)) {
      motionfx::ColourMedian(frame, work_.data(), width_, height_, rowBytes_, bpp_);
      work = work_.data();
    } else {
      work = frame;
    }
  }

  // Backgrounds come before thresholding, so on a relearning frame the reference equals the frame
  // and nothing is seen as moving.
  UpdateBackgrounds(work, bytes, p.newFrameAdmix);
  Threshold(work, move_map, grey, p.pixelDiffThreshold);
  motionfx::DespeckleAndGrow(move_map, width_, height_, mapScratch_.data());
  motionfx::CloseGaps(move_map, width_, height_, kMaxGap, kMinRun, marks_.data(), columnScratch_.data(),
                      rowScratch_.data());
  // The scene-change rule needs the number of moving pixels, which counting
  // the motion finds anyway; its verdict only matters from the next frame on,
  // so it may come after.
  const size_t moving = CountAndForget(move_map, grey, forgetFrames);
  CheckSceneChange(moving, p.lockBackground != 0);
  UpdateReference(work, move_map, grey, p.newFrameAdmix);
  FindObjects(move_map, p);
}

void MoveDetector::UpdateBackgrounds(const uint8_t* work, size_t bytes, int admix) {
  // The flag is read and cleared in one step, because SetParams and CheckSceneChange can set it.
  if (relearn_.exchange(false)) {
    std::memcpy(running_.data(), work, bytes);
    std::memcpy(reference_.data(), work, bytes);
    crowdCount_ = 0;
    std::fill(counters_.begin(), counters_.end(), 0);
    std::fill(counterSpans_.begin(), counterSpans_.end(), Span{width_, 0});
  } else {
    // The running background follows every pixel, moving or not; it is the source the reference
    // takes values from when forgetting.
    BlendBytes(work, running_.data(), bytes, admix);
  }
}

void MoveDetector::Threshold(const uint8_t* work, uint8_t* map, bool grey, uint8_t threshold) {
  const int bpp = grey ? 1 : bpp_;
  const size_t stride = grey ? size_t(width_) : size_t(rowBytes_);
  for (int y = 0; y < height_; ++y) {
    motionfx::ThresholdRow(reference_.data() + y * stride, work + y * stride, map + size_t(y) * width_, width_, bpp,
                           threshold, rowScratch_.data());
  }
}

void MoveDetector::CheckSceneChange(size_t moving, bool lock) {
  if (lock) {
    crowdCount_ = 0;
    return;
  }
  const size_t n = size_t(width_) * size_t(height_);
  // Crowded means more than two thirds of the pixels move; 64-bit products avoid overflow on large
  // frames.
  if (3 * uint64_t(moving) > 2 * uint64_t(n)) ++crowdCount_;
  else crowdCount_ = 0;
  // Half the frame rate, at least 5: at 25 fps, 13 crowded frames in a row trigger relearning.
  const uint32_t limit = std::max(int(frameRate_ * 0.5), 5);
  if (crowdCount_ > limit) relearn_ = true;
}

// A counter can only be nonzero where the map was set in the previous frame,
// so each row keeps the span of its possibly nonzero counters and only that
// span and the span of its set map pixels are visited.
size_t MoveDetector::CountAndForget(const uint8_t* map, bool grey, uint32_t forget_frames) {
  const size_t w = size_t(width_);
  uint32_t largest = 0;
  size_t moving = 0;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* m = map + y * w;
    Span& span = counterSpans_[size_t(y)];
    const Span set{int(motionfx::FindNonzero(m, 0, w)), int(motionfx::FindEndOfNonzero(m, w))};
    // The previous span is included so that counters of pixels that stopped moving in this frame
    // are visited too.
    const Span visit = set.begin < set.end ? Span{std::min(span.begin, set.begin), std::max(span.end, set.end)} : span;
    if (visit.begin < visit.end) {
      const auto count =
          motionfx::CountMotionRow(m + visit.begin, counters_.data() + y * w + visit.begin, visit.end - visit.begin);
      largest = std::max(largest, count.largest);
      moving += count.moving;
    }
    // An empty row stores the empty span {width, 0}, which both min and max in the union above
    // leave unchanged.
    span = set.begin < set.end ? set : Span{int(w), 0};
  }
  // The second pass runs only when some counter has passed the limit.
  if (forget_frames == 0 || largest <= forget_frames) return moving;
  // Some pixel has moved for too long: it becomes background.
  const int step = grey ? 1 : bpp_;
  const size_t stride = grey ? w : size_t(rowBytes_);
  for (int y = 0; y < height_; ++y) {
    uint32_t* counter = counters_.data() + y * w;
    const Span span = counterSpans_[size_t(y)];
    for (int x = span.begin; x < span.end; ++x) {
      if (counter[x] <= forget_frames) continue;
      // A grey reference has one byte a pixel; a colour one has bpp bytes at its row-byte offset.
      const size_t at = y * stride + size_t(x) * step;
      std::memcpy(&reference_[at], &running_[at], size_t(step));
      counter[x] = 0;
    }
  }
  return moving;
}

void MoveDetector::UpdateReference(const uint8_t* work, const uint8_t* map, bool grey, int admix) {
  // Below 1 the reference stays frozen apart from relearning and forgetting.
  if (admix < 1) return;
  if (admix >= 100) {
    std::memcpy(reference_.data(), work, grey ? size_t(width_) * height_ : size_t(rowBytes_) * height_);
    return;
  }
  if (!grey && bpp_ != 3 && bpp_ != 4) return;
  const int bpp = grey ? 1 : bpp_;
  const size_t stride = grey ? size_t(width_) : size_t(rowBytes_);
  for (int y = 0; y < height_; ++y) {
    motionfx::BlendUnmovedRow(work + y * stride, reference_.data() + y * stride, map + size_t(y) * width_, width_, bpp,
                              admix, rowScratch_.data());
  }
}

void MoveDetector::FindObjects(uint8_t* map, const DetectorParams& p) {
  const int64_t pixels = int64_t(width_) * height_;
  const int maxArea = int(std::min<int64_t>(pixels, INT32_MAX));
  // minObjectArea is a percentage of the frame: 320 x 240 at 0.5 gives 384 pixels.
  const double area = std::trunc(double(pixels) * p.minObjectArea * 0.01);
  // NaN becomes 0, and the clamp keeps the conversion to int within range.
  const int minArea = std::isnan(area) ? 0 : int(std::clamp(area, double(INT32_MIN), double(INT32_MAX)));

  labeler_.Label(map, p.pixelDiffThreshold, minArea);
  labeler_.RemoveObjects(minArea, maxArea);
  labeler_.ComputeRecords();
  labeler_.KeepLargest();

  const uint8_t* labels = labeler_.Labels();
  // Pixels outside every kept object drop to a quarter (255 becomes 63), so MixingFilter's mask,
  // which takes only 255, leaves them out.
  for (int64_t i = 0; i < pixels; ++i) map[i] = labels[i] == 0 ? uint8_t(map[i] >> 2) : map[i];
  if (labeler_.HasLargest()) {
    const ObjectRecord& r = labeler_.Record(labeler_.LargestLabel());
    // For each row, fills from the object's leftmost to its rightmost pixel, but only where that
    // column's first and last label rows enclose the row, closing holes inside the silhouette.
    motionfx::FillObject(map, labels, uint8_t(labeler_.LargestLabel()), width_, {r.left, r.top, r.right, r.bottom},
                         columnScratch_.data());
  }
}
