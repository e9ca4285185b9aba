// The video formats the virtual camera offers: 80 built-in formats of ten
// sizes from 80 x 60 to 800 x 600, each in eight rate and depth variants, and
// the list the output offers, which the capture graph may narrow.
#pragma once

#include <cstdint>
#include <vector>

#include "lumetto/guid.h"
#include "lumetto/results.h"

struct VideoFormat {
  int width = 0;
  int height = 0;
  int bits = 0;               // 24 or 32
  int64_t frameDuration = 0;  // 100-nanosecond units
  int fps = 0;                // frames per second the duration stands for

  // Rows are padded to four bytes.
  uint32_t Stride() const { return uint32_t((width * bits + 31) / 32 * 4); }
  uint32_t ImageSize() const { return Stride() * uint32_t(height); }
  int64_t BitRate() const { return frameDuration ? int64_t(bits) * width * height * 10000000 / frameDuration : 0; }

  friend bool operator==(const VideoFormat&, const VideoFormat&) = default;
};

inline constexpr int kBuiltInFormatCount = 80;
// The position of the offered list that becomes the initial format.
inline constexpr int kInitialFormatPosition = 25;

VideoFormat BuiltInFormat(int index);

struct Size32 {
  int32_t cx, cy;
};

// The stream capabilities record, one for every position of the list.
struct VideoStreamConfigCaps {
  GUID guid;
  uint32_t VideoStandard;
  Size32 InputSize, MinCroppingSize, MaxCroppingSize;
  int32_t CropGranularityX, CropGranularityY, CropAlignX, CropAlignY;
  Size32 MinOutputSize, MaxOutputSize;
  int32_t OutputGranularityX, OutputGranularityY;
  int32_t StretchTapsX, StretchTapsY, ShrinkTapsX, ShrinkTapsY;
  int64_t MinFrameInterval, MaxFrameInterval;
  int32_t MinBitsPerSecond, MaxBitsPerSecond;
};
static_assert(sizeof(VideoStreamConfigCaps) == 128);

// {05589F80-C356-11CE-BF01-00AA0055595A}
inline constexpr GUID FORMAT_VideoInfo = {0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};

VideoStreamConfigCaps StreamCaps();

// What the output offers: the graph's list, or all built-in formats while
// that list is empty. Not locked: the owner guards it with its state lock.
class FormatList {
 public:
  FormatList();

  // The capture graph's list; an empty list offers the built-in formats.
  void SetGraphFormats(std::vector<VideoFormat> formats);
  const std::vector<VideoFormat>& Offered() const { return offered_; }

  // S_OK and the format at a position; E_INVALIDARG for a negative one and
  // VFW_S_NO_MORE_ITEMS past the end.
  HRESULT GetMediaType(int position, VideoFormat* format) const;
  // Only formats 320 wide or 240 high that are on the list are taken.
  HRESULT CheckMediaType(const VideoFormat& format) const;

 private:
  std::vector<VideoFormat> offered_;
};
