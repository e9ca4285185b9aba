/*
 * Keeps the list of video formats the capture pin offers and checks requested formats against it.
 * The built-in list repeats eight bit-depth and frame-rate variants at each size step of 80x60.
 * The graph can replace the list, and an empty replacement restores the built-in one. StreamCaps
 * reports the ranges of sizes, frame intervals and bit rates.
 */
#include "camsource/video_formats.h"

#include <algorithm>

namespace {

struct RateVariant {
  int bits;
  int64_t duration;
  int fps;
};
// Durations are frame intervals in 100-nanosecond units: 1000000 is 0.1 s, or 10 fps.
constexpr RateVariant kVariants[8] = {{24, 1000000, 10}, {24, 666666, 15},  {24, 500000, 20}, {24, 400000, 25},
                                      {24, 333333, 30},  {32, 1000000, 10}, {32, 666666, 15}, {32, 500000, 20}};

std::vector<VideoFormat> BuiltInFormats() {
  std::vector<VideoFormat> all;
  for (int i = 0; i < kBuiltInFormatCount; ++i) all.push_back(BuiltInFormat(i));
  return all;
}

}  // namespace

VideoFormat BuiltInFormat(int index) {
  const RateVariant& v = kVariants[index % 8];
  // Index 9 gives variant 1 at scale 2, which is 160x120, 24 bits, 15 fps.
  const int scale = index / 8 + 1;
  return {scale * 80, scale * 60, v.bits, v.duration, v.fps};
}

VideoStreamConfigCaps StreamCaps() {
  VideoStreamConfigCaps caps{};
  caps.guid = FORMAT_VideoInfo;
  caps.InputSize = {640, 480};
  caps.MinCroppingSize = {80, 60};
  caps.MaxCroppingSize = {640, 480};
  caps.CropGranularityX = 80;
  caps.CropGranularityY = 60;
  caps.MinOutputSize = {80, 60};
  caps.MaxOutputSize = {640, 480};
  caps.MinFrameInterval = 333333;
  caps.MaxFrameInterval = 1000000;
  // Bits per second are bits × width × height × 10^7 / frame interval; the minimum uses 24 bits at
  // 80x60 and 10 fps, and the maximum uses 32 bits at 640x480 and about 30 fps.
  caps.MinBitsPerSecond = int32_t(int64_t(24) * 80 * 60 * 10000000 / 1000000);
  caps.MaxBitsPerSecond = int32_t(int64_t(32) * 640 * 480 * 10000000 / 333333);
  return caps;
}

FormatList::FormatList() : offered_(BuiltInFormats()) {}

void FormatList::SetGraphFormats(std::vector<VideoFormat> formats) {
  offered_ = formats.empty() ? BuiltInFormats() : std::move(formats);
}

HRESULT FormatList::GetMediaType(int position, VideoFormat* format) const {
  if (position < 0) return E_INVALIDARG;
  // A position past the end returns the success code VFW_S_NO_MORE_ITEMS and leaves *format
  // untouched.
  if (size_t(position) >= offered_.size()) return VFW_S_NO_MORE_ITEMS;
  *format = offered_[size_t(position)];
  return S_OK;
}

HRESULT FormatList::CheckMediaType(const VideoFormat& format) const {
  if (format.width != 320 && format.height != 240) return VFW_E_TYPE_NOT_ACCEPTED;
  // A format passes only when it equals one of the offered entries.
  return std::find(offered_.begin(), offered_.end(), format) != offered_.end() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}
