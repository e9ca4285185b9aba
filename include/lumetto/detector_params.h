// DetectorParams: the moving-object detector's settings, exchanged whole (by
// value, byte for byte) through the mixing filter's detector interface. The
// layout is fixed; the static_asserts below hold it.
#pragma once

#include <cstddef>
#include <cstdint>

struct DetectorParams {
  int32_t greyProcessing = 0;       // flag: work on a luminance image
  int32_t medianFiltering = 1;      // flag: median-filter the working image
  int32_t newFrameAdmix = 3;        // percent weight of a new frame in background updates
  uint8_t pixelDiffThreshold = 24;  // smallest channel difference that counts as motion
  double forgetTime = 15.0;         // seconds a pixel may keep moving before it is learned
  double minObjectArea = 4.0;       // percent of the frame; smaller objects are dropped
  int32_t lockBackground = 0;       // flag: no automatic relearning on scene change
};

static_assert(sizeof(DetectorParams) == 40);
static_assert(offsetof(DetectorParams, greyProcessing) == 0);
static_assert(offsetof(DetectorParams, medianFiltering) == 4);
static_assert(offsetof(DetectorParams, newFrameAdmix) == 8);
static_assert(offsetof(DetectorParams, pixelDiffThreshold) == 12);
static_assert(offsetof(DetectorParams, forgetTime) == 16);
static_assert(offsetof(DetectorParams, minObjectArea) == 24);
static_assert(offsetof(DetectorParams, lockBackground) == 32);
