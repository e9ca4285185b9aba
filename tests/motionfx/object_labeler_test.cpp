/*
 * Tests ObjectLabeler on small text maps. The calls go in this order: SetSize, then Label with a
 * value threshold and a minimum area, optionally RemoveObjects or KeepLargest, and ComputeRecords
 * before Record is read. Pixels touching only diagonally join one object, labels run in scan order
 * after merging, and at most 254 labels are handed out.
 */
#include "motionfx/object_labeler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_maps.h"

using testing_maps::Map;

namespace {

ObjectLabeler Labelled(const std::vector<uint8_t>& map, int w, int min_area = 0) {
  ObjectLabeler labeler;
  // The height is the map size over the width; threshold 24 takes the 255 pixels as object pixels.
  labeler.SetSize(w, int(map.size()) / w);
  labeler.Label(map.data(), 24, min_area);
  labeler.ComputeRecords();
  return labeler;
}

}  // namespace

TEST(ObjectLabeler, MergesShapesThatMeetLaterAndNumbersInOrder) {
  // A U and a diagonal stroke: the U's arms get separate labels until the
  // bottom bar joins them; the stroke is connected only diagonally.
  const auto map = Map({
      "#...#..#",
      "#...#.#.",
      "#####...",
      "........",
      ".##.....",
  });
  const auto labeler = Labelled(map, 8);
  ASSERT_EQ(labeler.LabelCount(), 3);
  const ObjectRecord& u = labeler.Record(1);
  EXPECT_EQ(u.area, 9);
  EXPECT_EQ((std::vector<int>{u.left, u.top, u.right, u.bottom, u.width, u.height}),
            (std::vector<int>{0, 0, 4, 2, 5, 3}));
  // The nine pixels' x values add up to 18 and their y values to 12, so integer division gives the
  // centre (2, 1).
  EXPECT_EQ(u.centreX, (0 + 4 + 0 + 4 + 0 + 1 + 2 + 3 + 4) / 9);
  EXPECT_EQ(u.centreY, (0 + 0 + 1 + 1 + 2 * 5) / 9);
  EXPECT_EQ(labeler.Record(2).area, 2) << "the diagonal stroke";
  EXPECT_EQ(labeler.Record(3).area, 2);
  EXPECT_EQ(labeler.LargestLabel(), 1);
}

TEST(ObjectLabeler, LargestIsTheFirstOfEqualAreas) {
  // Objects of area 2, 2 and 3 in scan order; the empty row keeps the bottom run apart.
  const auto map = Map({"##..##", "......", "...###"});
  auto labeler = Labelled(map, 6);
  EXPECT_EQ(labeler.LargestLabel(), 3);
  const auto tie = Map({"##..##"});
  EXPECT_EQ(Labelled(tie, 6).LargestLabel(), 1);
}

TEST(ObjectLabeler, RemoveAndKeepLargest) {
  const auto map = Map({"#.##.###", "........", "#......."});
  ObjectLabeler labeler;
  labeler.SetSize(8, 3);
  labeler.Label(map.data(), 24, 0);
  // Label finds four objects: singles at (0, 0) and (0, 2), a pair at columns 2 to 3 and a run of
  // three at columns 5 to 7. Dropping areas below 2 leaves the pair as 1 and the run as 2.
  labeler.RemoveObjects(2, 24);
  labeler.ComputeRecords();
  ASSERT_EQ(labeler.LabelCount(), 2) << "singles dropped, the rest renumbered";
  EXPECT_EQ(labeler.Record(1).area, 2);
  EXPECT_EQ(labeler.Record(2).area, 3);
  labeler.KeepLargest();
  EXPECT_EQ(labeler.LargestLabel(), 2);
  EXPECT_EQ(labeler.Labels()[2], 0) << "the smaller object is cleared";
  EXPECT_EQ(labeler.Labels()[5], 2);
  EXPECT_EQ(labeler.Record(2).left, 5);
  // What KeepLargest leaves is what a full recount gives.
  std::vector<ObjectRecord> kept;
  for (int label = 0; label <= labeler.LabelCount(); ++label) kept.push_back(labeler.Record(label));
  labeler.ComputeRecords();
  for (int label = 0; label <= labeler.LabelCount(); ++label)
    EXPECT_EQ(std::memcmp(&kept[size_t(label)], &labeler.Record(label), sizeof(ObjectRecord)), 0) << label;
}

TEST(ObjectLabeler, RunsOutOfLabelsAfterTwoHundredFiftyFour) {
  // 300 single pixels on even columns of row 0, then a 3 x 3 block on row 2.
  const int w = 600, h = 5;
  std::vector<uint8_t> map(size_t(w) * h, 0);
  // Column 2i of row 0 for each i below 300, so single pixels with one empty column between them.
  for (int i = 0; i < 300; ++i) map[size_t(2 * i)] = 255;
  for (int y = 2; y < 5; ++y)
    for (int x = 10; x < 13; ++x) map[size_t(y) * w + x] = 255;

  // Nothing may be dropped: labelling stops, the block stays unlabelled.
  ObjectLabeler full;
  full.SetSize(w, h);
  full.Label(map.data(), 24, 0);
  EXPECT_EQ(full.LabelCount(), 254);
  // Row 2, column 10, the block's top left, has no label.
  EXPECT_EQ(full.Labels()[2 * w + 10], 0);

  // Dropping objects below 2 pixels makes room and the block is found.
  ObjectLabeler pruned;
  pruned.SetSize(w, h);
  pruned.Label(map.data(), 24, 2);
  pruned.ComputeRecords();
  EXPECT_NE(pruned.Labels()[2 * w + 10], 0);
  EXPECT_EQ(pruned.Record(pruned.Labels()[4 * w + 12]).area, 9);
}

TEST(ObjectLabeler, ThresholdDecidesWhatIsAnObjectPixel) {
  const std::vector<uint8_t> map = {63, 63, 0, 255};
  ObjectLabeler labeler;
  labeler.SetSize(4, 1);
  // Pixels at or above the threshold count: at 64 only the 255 does, and at 0 all four do, the
  // zero included, forming one run.
  labeler.Label(map.data(), 64, 0);
  EXPECT_EQ(labeler.LabelCount(), 1);
  labeler.Label(map.data(), 0, 0);
  EXPECT_EQ(labeler.LabelCount(), 1) << "threshold 0: every pixel, one object";
  labeler.ComputeRecords();
  EXPECT_EQ(labeler.Record(1).area, 4);
}
