/*
 * Checks the camera source's format table: the eighty built-in formats and their positions, what
 * GetMediaType returns past either end, which formats CheckMediaType accepts before and after the
 * graph narrows the list, and the fixed capabilities record.
 */
#include "camsource/video_formats.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoFormats, BuiltInListAndItsEnds) {
  FormatList list;
  ASSERT_EQ(list.Offered().size(), 80u);
  VideoFormat f;
  ASSERT_EQ(list.GetMediaType(kInitialFormatPosition, &f), S_OK);
  EXPECT_EQ(f, (VideoFormat{320, 240, 24, 666666, 15}));
  // Bits per frame times frames per second, truncated: 320 x 240 x 24 = 1843200 bits, times
  // 10000000 / 666666 gives 27648027.6, kept as 27648027.
  EXPECT_EQ(f.BitRate(), 27648027);
  EXPECT_EQ(f.ImageSize(), 230400u);
  ASSERT_EQ(list.GetMediaType(79, &f), S_OK);
  EXPECT_EQ(f, (VideoFormat{800, 600, 32, 500000, 20}));
  ASSERT_EQ(list.GetMediaType(0, &f), S_OK);
  EXPECT_EQ(f, (VideoFormat{80, 60, 24, 1000000, 10}));
  EXPECT_EQ(list.GetMediaType(80, &f), VFW_S_NO_MORE_ITEMS);
  EXPECT_EQ(list.GetMediaType(-1, &f), E_INVALIDARG);
  // Rows pad to four bytes: 3 x 90 = 270 bytes become 272.
  EXPECT_EQ((VideoFormat{90, 10, 24, 1000000, 10}).Stride(), 272u);
}

TEST(VideoFormats, AcceptRuleTakesOnly320By240OfTheList) {
  FormatList list;
  for (int v = 0; v < 8; ++v) EXPECT_EQ(list.CheckMediaType(BuiltInFormat(24 + v)), S_OK) << v;
  EXPECT_EQ(list.CheckMediaType(BuiltInFormat(56)), VFW_E_TYPE_NOT_ACCEPTED) << "640 x 480 is offered, not taken";
  // One unit off a listed frame interval is enough for the format to be refused.
  EXPECT_EQ(list.CheckMediaType({320, 240, 24, 666667, 15}), VFW_E_TYPE_NOT_ACCEPTED) << "not on the list";
  EXPECT_EQ(list.CheckMediaType({320, 480, 24, 666666, 15}), VFW_E_TYPE_NOT_ACCEPTED);

  // Once the graph supplies formats, both the offered list and the accepted set come from it.
  list.SetGraphFormats({BuiltInFormat(25), BuiltInFormat(30)});
  EXPECT_EQ(list.Offered().size(), 2u);
  EXPECT_EQ(list.CheckMediaType(BuiltInFormat(24)), VFW_E_TYPE_NOT_ACCEPTED) << "narrowed by the graph";
  EXPECT_EQ(list.CheckMediaType(BuiltInFormat(30)), S_OK);
  list.SetGraphFormats({});
  EXPECT_EQ(list.Offered().size(), 80u) << "an empty graph list offers every built-in format";
}

TEST(VideoFormats, CapabilitiesRecord) {
  const VideoStreamConfigCaps caps = StreamCaps();
  EXPECT_EQ(caps.guid, FORMAT_VideoInfo);
  EXPECT_EQ(caps.MinFrameInterval, 333333);
  EXPECT_EQ(caps.MaxFrameInterval, 1000000);
  EXPECT_EQ(caps.MinBitsPerSecond, 1152000);
  EXPECT_EQ(caps.MaxBitsPerSecond, 294912294);
  EXPECT_EQ(caps.InputSize.cx, 640);
  EXPECT_EQ(caps.MinOutputSize.cy, 60);
  EXPECT_EQ(caps.CropGranularityX, 80);
  EXPECT_EQ(caps.StretchTapsX, 0);
}

}  // namespace
