// CorrectionParams: the mixing filter's common and colour-correction settings,
// exchanged whole through its correction interface. The layout is fixed; the
// static_asserts below hold it.
#pragma once

#include <cstddef>
#include <cstdint>

struct CorrectionParams {
  int32_t bypass = 0;                  // flag: output = input, movies stopped
  double startDelay = 2.0;             // seconds; earlier frames pass unprocessed
  int32_t correct = 1;                 // flag: apply colour correction
  uint8_t pixelDifference = 64;        // largest channel difference the corrector counts
  double correctionDifference = 12.0;  // stability threshold of the corrector
  int32_t numberOfRanges = 2;          // brightness ranges, 1..8
  int32_t leaveOutMovement = 1;        // flag: correct against the detector's reference, skip moving pixels
  int32_t showCorrection = 0;          // flag: output the corrected frame without mixing
  int32_t showBackground = 0;          // flag: output the background picture without mixing
};

static_assert(sizeof(CorrectionParams) == 48);
static_assert(offsetof(CorrectionParams, bypass) == 0);
static_assert(offsetof(CorrectionParams, startDelay) == 8);
static_assert(offsetof(CorrectionParams, correct) == 16);
static_assert(offsetof(CorrectionParams, pixelDifference) == 20);
static_assert(offsetof(CorrectionParams, correctionDifference) == 24);
static_assert(offsetof(CorrectionParams, numberOfRanges) == 32);
static_assert(offsetof(CorrectionParams, leaveOutMovement) == 36);
static_assert(offsetof(CorrectionParams, showCorrection) == 40);
static_assert(offsetof(CorrectionParams, showBackground) == 44);
