// ColourCorrector: measures, per brightness range and colour channel, how far
// a frame has drifted from a reference picture of the scene and subtracts that
// shift. Refuses frames whose shifts jump about (the scene changed). Frames
// are packed pixels of 3 or 4 bytes, blue, green, red first. Every operation
// takes the corrector's own lock.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lumetto/correction_params.h"

class ColourCorrector {
 public:
  static constexpr int kMaxRanges = 8;

  ColourCorrector();

  // Rebuilds the range tables for n ranges (limited to 1..8).
  void SetRangeCount(int n);
  // Stores the record; rebuilds the range tables when the number of ranges changes.
  void SetParams(const CorrectionParams& params);
  CorrectionParams GetParams() const;

  // Copies source into destination (row_bytes x height) and corrects the
  // destination against `reference`, or against the stored reference when
  // none is given; pixels whose move-map byte is nonzero are not measured.
  // Returns 0 when the frame is refused as unstable (the destination then
  // holds the plain copy), else 1. Missing buffers or sizes below 1 return 1
  // and touch nothing. Without any reference, the frame becomes the stored one.
  int Correct(int width, int height, int row_bytes, const uint8_t* source, const uint8_t* move_map,
              const uint8_t* reference, uint8_t* destination);

  // Zeroes corrections and variations and drops the stored reference.
  void ClearState();

  bool HasStoredReference() const;
  // Copies the stored reference out; false (nothing copied) when there is none
  // or it is not `bytes` long.
  bool CopyStoredReference(uint8_t* destination, size_t bytes) const;

  // The current shift of a range (1..8) and channel (0 blue, 1 green, 2 red).
  double Correction(int range, int channel) const;
  // The range tables: range index of a luminance 0..255, centre of index 0..9.
  int RangeOf(int luminance) const;
  int RangeCentre(int index) const;

 private:
  static constexpr int kRangeSlots = 10;  // 1..8 ranges, 9 for "no range", 0 unused
  static constexpr int kBins = 512;
  // Each histogram has one extra bin that takes the differences beyond the
  // pixel difference, so that collection never branches on them.
  static constexpr int kCollectBins = kBins + 1;

  void BuildRangeTables(int n);
  void Collect(const uint8_t* dst, const uint8_t* reference, const uint8_t* move_map);
  int ComputeAndApply(uint8_t* dst);
  void Apply(uint8_t* dst, const std::array<std::array<int16_t, 3>, 256>& shift);
  double ShiftAt(int v, int channel, int first, int last) const;
  const uint32_t* Histogram(int range, int channel) const {
    return histograms_.data() + (size_t(range) * 3 + size_t(channel)) * kCollectBins;
  }

  mutable std::mutex lock_;
  CorrectionParams params_;
  int width_ = 0;
  int height_ = 0;
  int rowBytes_ = 0;
  int bpp_ = 0;
  std::vector<uint8_t> storedReference_;
  std::vector<uint16_t> rowScratch_;  // per-row scratch of the collection

  std::array<uint32_t, kRangeSlots> counts_{};
  // [range][channel][bin]; range 0 collects the pixels that are not measured.
  std::array<uint32_t, kRangeSlots * 3 * kCollectBins> histograms_{};
  std::array<std::array<double, 3>, kRangeSlots> corrections_{};
  std::array<std::array<double, 3>, kRangeSlots> variations_{};
  std::array<uint8_t, 256> rangeOfLuminance_{};
  std::array<uint16_t, 7> rangeBounds_{};  // range bounds 2..n as channel sums, then 0xFFFF
  std::array<uint8_t, kRangeSlots> rangeCentre_{};
};
