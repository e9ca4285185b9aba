// Collection builds, per range and channel, a histogram of frame-minus-
// reference differences; each histogram's peak is the range's shift, smoothed
// into a variation that decides stability; application subtracts a shift
// interpolated by luminance between the range centres.
#include "motionfx/colour_corrector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "peak_shift.h"
#include "pixel_kernels.h"

static_assert(motionfx::kRangeBounds == ColourCorrector::kMaxRanges - 1);

ColourCorrector::ColourCorrector() { BuildRangeTables(params_.numberOfRanges); }

void ColourCorrector::BuildRangeTables(int n) {
  n = std::clamp(n, 1, kMaxRanges);
  rangeOfLuminance_.fill(0);
  rangeCentre_.fill(0);
  rangeCentre_[0] = 4;
  int p = 4;
  for (int k = 1; k <= n; ++k) {
    const int u = k * 248 / n + 4;
    for (int v = k == 1 ? 0 : p; v < u; ++v) rangeOfLuminance_[size_t(v)] = uint8_t(k);
    rangeCentre_[size_t(k)] = uint8_t((p + u) / 2);
    p = u;
  }
  for (int v = p; v < 256; ++v) rangeOfLuminance_[size_t(v)] = uint8_t(n);
  rangeCentre_[size_t(n + 1)] = 251;
  // Collection finds a pixel's range from the range bounds as channel sums
  // (luminance >= u exactly when the sum >= 3u). Every measurable luminance
  // (4..251) lies in a range, so the "no range" slot stays empty.
  rangeBounds_.fill(0xFFFF);
  for (int k = 1; k < n; ++k) rangeBounds_[size_t(k - 1)] = uint16_t(3 * (k * 248 / n + 4));
}

void ColourCorrector::SetRangeCount(int n) {
  std::lock_guard lock(lock_);
  BuildRangeTables(n);
}

void ColourCorrector::SetParams(const CorrectionParams& params) {
  std::lock_guard lock(lock_);
  if (params.numberOfRanges != params_.numberOfRanges) BuildRangeTables(params.numberOfRanges);
  params_ = params;
}

CorrectionParams ColourCorrector::GetParams() const {
  std::lock_guard lock(lock_);
  return params_;
}

void ColourCorrector::ClearState() {
  std::lock_guard lock(lock_);
  for (auto& r : corrections_) r.fill(0.0);
  for (auto& r : variations_) r.fill(0.0);
  storedReference_.clear();
}

bool ColourCorrector::HasStoredReference() const {
  std::lock_guard lock(lock_);
  return !storedReference_.empty();
}

bool ColourCorrector::CopyStoredReference(uint8_t* destination, size_t bytes) const {
  std::lock_guard lock(lock_);
  if (!destination || storedReference_.empty() || storedReference_.size() != bytes) return false;
  std::memcpy(destination, storedReference_.data(), bytes);
  return true;
}

double ColourCorrector::Correction(int range, int channel) const {
  std::lock_guard lock(lock_);
  if (range < 0 || range >= kRangeSlots || channel < 0 || channel > 2) return 0.0;
  return corrections_[size_t(range)][size_t(channel)];
}

int ColourCorrector::RangeOf(int luminance) const {
  std::lock_guard lock(lock_);
  return rangeOfLuminance_[size_t(std::clamp(luminance, 0, 255))];
}

int ColourCorrector::RangeCentre(int index) const {
  std::lock_guard lock(lock_);
  return rangeCentre_[size_t(std::clamp(index, 0, kRangeSlots - 1))];
}

int ColourCorrector::Correct(int width, int height, int row_bytes, const uint8_t* source, const uint8_t* move_map,
                             const uint8_t* reference, uint8_t* destination) {
  std::lock_guard lock(lock_);
  if (!source || !destination || width < 1 || height < 1 || row_bytes < 1) return 1;
  const size_t bytes = size_t(row_bytes) * size_t(height);
  std::memcpy(destination, source, bytes);
  if (width != width_ || height != height_ || row_bytes != rowBytes_) {
    storedReference_.clear();
    width_ = width;
    height_ = height;
    rowBytes_ = row_bytes;
    bpp_ = row_bytes / width;
    // Collection: rows of channel sums, reference sums, range bases and bins,
    // then the channel offsets, one entry a byte each. Application: a row of
    // channel sums, then a row of shifts (one a byte, and one more).
    const size_t n = size_t(width) * size_t(bpp_);
    rowScratch_.assign(5 * n + 1, 0);
    for (size_t i = 0; i < n; ++i) {
      const size_t channel = i % size_t(bpp_);
      rowScratch_[4 * n + i] = channel < 3 ? uint16_t(channel * kCollectBins) : 0;
    }
  }
  // Fewer than three bytes a pixel hold no colour to correct.
  if (bpp_ < 3) return 1;

  const uint8_t* ref = reference ? reference : (storedReference_.empty() ? nullptr : storedReference_.data());
  if (ref) {
    Collect(destination, ref, move_map);
  } else {
    counts_.fill(0);
  }
  const int result = ComputeAndApply(destination);
  if (!reference && storedReference_.empty()) storedReference_.assign(destination, destination + bytes);
  return result;
}

void ColourCorrector::Collect(const uint8_t* dst, const uint8_t* ref, const uint8_t* move_map) {
  histograms_.fill(0);
  const int width = width_;
  const size_t bpp = size_t(bpp_), n = size_t(width) * bpp;
  uint16_t* sums = rowScratch_.data();
  uint16_t* referenceSums = sums + n;
  uint16_t* bases = referenceSums + n;
  uint16_t* bins = bases + n;
  const uint16_t* offsets = bins + n;         // each byte's channel: 0, 1, 2 bins' worth (0 for a fourth byte)
  uint32_t* histograms = histograms_.data();  // a local pointer: the increments cannot alias members
  for (int y = 0; y < height_; ++y) {
    const size_t row = size_t(y) * rowBytes_;
    // Where every pixel of the row counts comes out of vector passes; the
    // increments are the only scalar step.
    motionfx::TripleSums(dst + row, sums, n);
    motionfx::TripleSums(ref + row, referenceSums, n);
    motionfx::RangeBases(sums, referenceSums, rangeBounds_.data(), 3 * kCollectBins, bases, n);
    motionfx::ChannelBins(dst + row, ref + row, offsets, params_.pixelDifference, bins, n);
    const uint8_t* moving = move_map ? move_map + size_t(y) * width_ : nullptr;
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(x) * bpp;
      const uint16_t base = moving && moving[x] ? 0 : bases[i];  // range 0 takes what is not measured
      ++histograms[base + bins[i]];
      ++histograms[base + bins[i + 1]];
      ++histograms[base + bins[i + 2]];
    }
  }
  // Every measured pixel lands in one bin of each channel (the extra bin
  // included), so a range's pixel count is the total of its first channel.
  counts_.fill(0);
  for (size_t r = 1; r < kRangeSlots; ++r) {
    const uint32_t* first = Histogram(int(r), 0);
    for (size_t b = 0; b < kCollectBins; ++b) counts_[r] += first[b];
  }
}

double ColourCorrector::ShiftAt(int v, int channel, int first, int last) const {
  const size_t ch = size_t(channel);
  if (v <= rangeCentre_[size_t(first)]) return corrections_[size_t(first)][ch];
  if (v >= rangeCentre_[size_t(last)]) return corrections_[size_t(last)][ch];
  const int k = rangeOfLuminance_[size_t(v)];
  const double c = rangeCentre_[size_t(k)];
  const double here = corrections_[size_t(k)][ch];
  if (v > c) {
    const double next = corrections_[size_t(k + 1)][ch];
    return here + (next - here) * (v - c) / (rangeCentre_[size_t(k + 1)] - c);
  }
  const double previous = corrections_[size_t(k - 1)][ch];
  return here - (here - previous) * (c - v) / (c - rangeCentre_[size_t(k - 1)]);
}

int ColourCorrector::ComputeAndApply(uint8_t* dst) {
  const int n = std::clamp(params_.numberOfRanges, 1, kMaxRanges);
  const uint32_t minCount = uint32_t((int64_t(width_) * height_ / n) / 20);

  // Every valid range is updated before stability is decided.
  bool unstable = false;
  for (int k = 1; k <= n; ++k) {
    if (counts_[size_t(k)] < minCount) continue;
    for (int c = 0; c < 3; ++c) {
      const double shift = std::clamp(motionfx::PeakShift(Histogram(k, c), params_.pixelDifference), -255.0, 255.0);
      double& correction = corrections_[size_t(k)][size_t(c)];
      double& variation = variations_[size_t(k)][size_t(c)];
      variation = std::fabs(correction - shift) * 0.1 + variation * 0.9;
      correction = shift;
    }
    for (int c = 0; c < 3; ++c)
      if (variations_[size_t(k)][size_t(c)] > params_.correctionDifference) unstable = true;
  }
  if (unstable) return 0;

  // The shift of every luminance 1..254, then one pass over the pixels.
  std::array<std::array<int16_t, 3>, 256> shift{};
  bool any = false;
  if (n == 1) {
    for (int c = 0; c < 3; ++c) {
      const auto s = int16_t(corrections_[1][size_t(c)]);
      for (int v = 1; v <= 254; ++v) shift[size_t(v)][size_t(c)] = s;
      any |= s != 0;
    }
  } else {
    int first = 0, last = 0;
    for (int k = 1; k <= n; ++k) {
      if (counts_[size_t(k)] < minCount) continue;
      if (first == 0) first = k;
      last = k;
    }
    // With no range measured there is nothing to go by: no shift.
    if (first == 0) return 1;
    for (int j = first + 1; j < last; ++j) {
      if (counts_[size_t(j)] >= minCount) continue;
      int p = j - 1, q = j + 1;
      while (counts_[size_t(p)] < minCount) --p;
      while (counts_[size_t(q)] < minCount) ++q;
      for (int c = 0; c < 3; ++c) {
        const double cp = corrections_[size_t(p)][size_t(c)], cq = corrections_[size_t(q)][size_t(c)];
        corrections_[size_t(j)][size_t(c)] = cp + (cq - cp) * (j - p) / (q - p);
      }
    }
    for (int v = 1; v <= 254; ++v) {
      for (int c = 0; c < 3; ++c) {
        const auto s = int16_t(ShiftAt(v, c, first, last));
        shift[size_t(v)][size_t(c)] = s;
        any |= s != 0;
      }
    }
  }
  if (any) Apply(dst, shift);
  return 1;
}

void ColourCorrector::Apply(uint8_t* dst, const std::array<std::array<int16_t, 3>, 256>& shift) {
  // The three shifts of a channel sum (luminance = (sum + 1) / 3) packed in
  // one word, so that spreading them over a row of bytes is one load and one
  // store a pixel; the subtraction then runs over the row in one vector pass.
  std::array<uint64_t, 766> shiftOfSum;
  for (size_t sum = 0; sum < shiftOfSum.size(); ++sum) {
    const int16_t packed[4] = {shift[(sum + 1) / 3][0], shift[(sum + 1) / 3][1], shift[(sum + 1) / 3][2], 0};
    std::memcpy(&shiftOfSum[sum], packed, 8);
  }
  const size_t bpp = size_t(bpp_), n = size_t(width_) * bpp;
  uint16_t* sums = rowScratch_.data();
  int16_t* shifts = reinterpret_cast<int16_t*>(sums + width_);  // n + 1 entries: the last store spills one
  for (int y = 0; y < height_; ++y) {
    uint8_t* px = dst + size_t(y) * rowBytes_;
    motionfx::PixelSums(px, bpp_, sums, width_);
    for (int x = 0; x < width_; ++x) std::memcpy(shifts + size_t(x) * bpp, &shiftOfSum[sums[x]], 8);
    motionfx::SubtractClamped(px, shifts, n);
  }
}
