#include "peak_shift.h"

#include <algorithm>
#include <cmath>

namespace motionfx {
namespace {

constexpr double kPeakFraction = 0.5;
constexpr int kMinGap = 8;
constexpr double kTiny = 0.001;

// Candidate windows: k = 0..8 covers bins 0..2k, k = 9..502 covers k-8..k+8,
// k = 504..510 covers 2k-511..510. 503 is no candidate; bin 511 is never summed.
struct Window {
  int lo, hi;
};
bool CandidateWindow(int k, Window& w) {
  if (k <= 8) w = {0, 2 * k};
  else if (k <= 502) w = {k - 8, k + 8};
  else if (k >= 504 && k <= 510) w = {2 * k - 511, 510};
  else return false;
  return true;
}

double Det3(double a, double b, double c, double d, double e, double f, double g, double h, double i) {
  return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

}  // namespace

int WindowPeak(const uint32_t* h) {
  int64_t prefix[kHistogramBins + 1];
  prefix[0] = 0;
  for (int i = 0; i < kHistogramBins; ++i) prefix[i + 1] = prefix[i] + h[i];

  int64_t best = -1;
  int first = 0, last = 0;
  bool inRun = false;  // still in the first run of candidates tied at `best`
  for (int k = 0; k < kHistogramBins; ++k) {
    Window w;
    if (!CandidateWindow(k, w)) continue;
    const int64_t sum = prefix[w.hi + 1] - prefix[w.lo];
    if (sum > best) {
      best = sum;
      first = last = k;
      inRun = true;
    } else if (sum == best && inRun) {
      last = k;
    } else {
      inRun = false;
    }
  }
  if (best < 1) return 0;
  return std::clamp((first + last) / 2 - 256, -255, 255);
}

double PeakShift(const uint32_t* h, int pixel_difference) {
  const int windowPeak = WindowPeak(h);

  // The peak bin, limited to the differences -255..255.
  const int peakBin = std::clamp(int(std::max_element(h, h + kHistogramBins) - h) - 256, -255, 255) + 256;
  const double level = h[peakBin] * kPeakFraction;

  // The extent: the heaviest run of bins above the level that is followed by a
  // gap of more than kMinGap bins.
  int extentStart = 0, extentEnd = kHistogramBins - 1;
  int i = 0;
  while (i < kHistogramBins && h[i] < level) ++i;
  if (i < kHistogramBins) {
    int runStart = i, runEnd = i, gap = 0;
    uint64_t runSum = h[i], bestSum = 0;
    for (int j = i + 1; j < kHistogramBins; ++j) {
      if (h[j] > level) {
        if (gap > 0) {
          runStart = j;
          runSum = 0;
          gap = 0;
        }
        runSum += h[j];
        runEnd = j;
      } else if (++gap == kMinGap + 1 && runSum > bestSum) {
        bestSum = runSum;
        extentStart = runStart;
        extentEnd = runEnd;
      }
    }
  }

  // Least-squares parabola through the bins at or above the level, sums kept
  // as exact integers.
  const int lo = std::max(extentStart, 256 - pixel_difference);
  const int hi = std::min(extentEnd, 256 + pixel_difference);
  int64_t n = 0, sx = 0, sy = 0, sxy = 0, sx2 = 0, sx2y = 0, sx3 = 0, sx4 = 0;
  int firstUsed = -1, lastUsed = -1;
  for (int x = lo; x <= hi; ++x) {
    if (h[x] < level) continue;
    const int64_t y = h[x], x2 = int64_t(x) * x;
    ++n;
    sx += x;
    sy += y;
    sxy += x * y;
    sx2 += x2;
    sx2y += x2 * y;
    sx3 += x2 * x;
    sx4 += x2 * x2;
    if (firstUsed < 0) firstUsed = x;
    lastUsed = x;
  }
  if (n < 3) return windowPeak;

  const double S4 = double(sx4), S3 = double(sx3), S2 = double(sx2), S1 = double(sx), N = double(n);
  const double T2 = double(sx2y), T1 = double(sxy), T0 = double(sy);
  const double det = Det3(S4, S3, S2, S3, S2, S1, S2, S1, N);
  const double detA = Det3(T2, S3, S2, T1, S2, S1, T0, S1, N);
  if (std::fabs(det) <= kTiny || std::fabs(detA) <= kTiny) return 0.0;
  const double detB = Det3(S4, T2, S2, S3, T1, S1, S2, T0, N);
  const double a = detA / det;
  const double b = detB / det;
  if (a < 0) {
    const double vertex = -b / (2 * a);
    if (vertex > firstUsed && vertex < lastUsed) return vertex - 256;
  }
  return windowPeak;
}

}  // namespace motionfx
