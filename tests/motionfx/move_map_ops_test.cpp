#include "move_map_ops.h"

#include <gtest/gtest.h>

#include <random>

#include "test_maps.h"

using testing_maps::Map;
using testing_maps::Show;

namespace {

// The despeckle rule written out pixel by pixel, to hold the vectorised
// version to.
std::vector<uint8_t> DespeckleByRule(const std::vector<uint8_t>& in, int w, int h) {
  std::vector<uint8_t> out = in;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!in[y * w + x]) continue;
      int inImage = 0, set = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && nx < w && ny >= 0 && ny < h) {
            ++inImage;
            set += in[ny * w + nx] != 0;
          }
        }
      if (set == 0) {
        out[y * w + x] = 0;
      } else if (set < inImage) {
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && nx < w && ny >= 0 && ny < h) out[ny * w + nx] = 255;
          }
      }
    }
  return out;
}

std::vector<uint8_t> Despeckled(std::vector<uint8_t> map, int w, int h) {
  std::vector<uint8_t> scratch(2 * map.size() + size_t(w));
  motionfx::DespeckleAndGrow(map.data(), w, h, scratch.data());
  return map;
}

std::vector<uint8_t> GapsClosed(std::vector<uint8_t> map, int w, int h) {
  std::vector<uint8_t> marks(map.size());
  std::vector<int> state(3 * size_t(w));
  std::vector<uint8_t> row(static_cast<size_t>(w));
  motionfx::CloseGaps(map.data(), w, h, 24, 6, marks.data(), state.data(), row.data());
  EXPECT_EQ(marks, std::vector<uint8_t>(map.size(), 0)) << "marks are left clear";
  return map;
}

// Gap closing walked pixel by pixel, each line with its own state, to hold
// the skipping version to.
std::vector<uint8_t> GapsClosedByRule(std::vector<uint8_t> map, int w, int h) {
  std::vector<int> marks(map.size(), 0);
  auto line = [&](int count, int length, auto at, bool rows) {
    for (int l = 0; l < count; ++l) {
      int runLength = 0, runStart = -1, gapStart = -1;
      for (int i = 0; i < length; ++i) {
        if (map[at(l, i)]) {
          if (runLength == 0 && gapStart >= 0) {
            const int g = i - gapStart;
            if (g < 24) {
              for (int k = gapStart + 1; k <= (rows ? i : i - 1); ++k) {
                if (rows) marks[at(l, k)] = 1;
                else ++marks[at(l, k)];
              }
              runLength = i - runStart;
              gapStart = -1;
            } else {
              runStart = i;
            }
          }
          if (runStart < 0) runStart = i;
          ++runLength;
        } else {
          if (runLength > 6) gapStart = i - 1;
          runLength = 0;
        }
      }
    }
  };
  line(
      h, w, [w](int y, int x) { return y * w + x; }, true);
  line(
      w, h, [w](int x, int y) { return y * w + x; }, false);
  for (size_t i = 0; i < map.size(); ++i)
    if (marks[i] == 2) map[i] = 255;
  return map;
}

}  // namespace

TEST(DespeckleAndGrow, LonePixelsVanishAndPairsGrow) {
  const auto in = Map({
      "#.......",
      "........",
      "....##..",
      "........",
      ".......#",
  });
  EXPECT_EQ(Show(Despeckled(in, 8, 5), 8), Show({
                                               "........",
                                               "...####.",
                                               "...####.",
                                               "...####.",
                                               "........",
                                           }));
}

TEST(DespeckleAndGrow, FullySurroundedPixelsAndCornersFollowTheRule) {
  // A full map stays full; a corner pixel with its three neighbours set grows nothing.
  EXPECT_EQ(Despeckled(std::vector<uint8_t>(12, 255), 4, 3), std::vector<uint8_t>(12, 255));
  const auto corner = Map({"##..", "##..", "...."});
  EXPECT_EQ(Show(Despeckled(corner, 4, 3), 4), Show({"###.", "###.", "###."}));
}

TEST(DespeckleAndGrow, MatchesThePixelRuleOnRandomMaps) {
  std::mt19937 random(7);
  for (auto [w, h] : {std::pair{1, 1}, {1, 7}, {9, 1}, {2, 2}, {17, 11}, {64, 40}}) {
    for (int density : {5, 20, 50}) {
      std::vector<uint8_t> map(size_t(w) * h);
      for (auto& v : map) v = int(random() % 100) < density ? 255 : 0;
      EXPECT_EQ(Despeckled(map, w, h), DespeckleByRule(map, w, h)) << w << "x" << h << " " << density;
    }
  }
}

TEST(CloseGaps, BridgesAHoleOpenBothWays) {
  // Runs of 7 (longer than 6) around a 3 x 2 hole: bridged along rows and columns.
  const auto in = Map({
      "#############",
      "#############",
      "#############",
      "#############",
      "#############",
      "#############",
      "#############",
      "#######...###",
      "#######...###",
      "#############",
      "#############",
  });
  // The columns above the hole are 7 long; below it only 2, but a bridge
  // needs only a long run before the gap.
  EXPECT_EQ(GapsClosed(in, 13, 11), std::vector<uint8_t>(13 * 11, 255));
}

TEST(CloseGaps, LeavesGapsOpenOneWayOnlyOrAfterShortRuns) {
  struct Case {
    const char* name;
    std::vector<uint8_t> map;
    int width;
  };
  const std::vector<Case> cases = {
      // Bridged along rows, but the columns through the gap hold no run at all.
      {"row gap only", Map({"#######...###"}), 13},
      // Runs of exactly 6 are not long enough.
      {"short runs",
       Map({
           "######...######",
           "######...######",
           "######...######",
           "######...######",
           "######...######",
           "######...######",
           "######...######",
           "######...######",
       }),
       15},
  };
  for (const auto& c : cases) EXPECT_EQ(GapsClosed(c.map, c.width, int(c.map.size()) / c.width), c.map) << c.name;
}

TEST(CloseGaps, GapLimitIsTwentyTwoPixels) {
  // A square ring of 8-pixel walls around a hole of side n: filled up to n = 22.
  for (int n : {1, 22, 23}) {
    const int side = 16 + n;
    std::vector<uint8_t> map(size_t(side) * side, 255);
    for (int y = 8; y < 8 + n; ++y)
      for (int x = 8; x < 8 + n; ++x) map[size_t(y) * side + x] = 0;
    const auto out = GapsClosed(map, side, side);
    const bool filled = out[size_t(8) * side + 8] == 255;
    EXPECT_EQ(filled, n <= 22) << "hole " << n;
  }
}

TEST(CloseGaps, MatchesTheLineRuleOnRandomBlocks) {
  std::mt19937 random(11);
  int bridged = 0;
  for (int trial = 0; trial < 40; ++trial) {
    const int w = 20 + int(random() % 60), h = 20 + int(random() % 60);
    std::vector<uint8_t> map(size_t(w) * h, 0);
    // Overlapping blocks, some with a hole: gaps of every size and shape.
    for (int b = 0; b < 6; ++b) {
      const int x0 = int(random() % w), y0 = int(random() % h);
      const int bw = 1 + int(random() % 40), bh = 1 + int(random() % 40);
      const int hole = b % 2 ? int(random() % 28) : 0;
      for (int y = y0; y < std::min(h, y0 + bh); ++y)
        for (int x = x0; x < std::min(w, x0 + bw); ++x) {
          const bool inHole = x >= x0 + 7 && x < x0 + 7 + hole && y >= y0 + 7 && y < y0 + 7 + hole;
          if (!inHole) map[size_t(y) * w + x] = 255;
        }
    }
    const auto closed = GapsClosed(map, w, h);
    ASSERT_EQ(closed, GapsClosedByRule(map, w, h)) << "trial " << trial;
    bridged += closed != map;
  }
  EXPECT_GT(bridged, 5) << "the blocks should leave gaps to bridge";
}

TEST(FillObject, FillsWhereRowAndColumnSpansMeet) {
  // A U of label 1: the inside of the U lies between the arms on its rows, but
  // columns 1..3 hold the label only in the bottom bar (a one-pixel span), so
  // nothing there is inside both spans. Label 2 is left alone.
  const int w = 7, h = 5;
  const uint8_t labels[w * h] = {
      1, 0, 0, 0, 1, 0, 2,  //
      1, 0, 0, 0, 1, 0, 2,  //
      1, 0, 0, 0, 1, 0, 0,  //
      1, 1, 1, 1, 1, 0, 2,  //
      0, 0, 0, 0, 0, 0, 0,  //
  };
  std::vector<uint8_t> map(w * h, 0);
  std::vector<int> spans(2 * w);
  motionfx::FillObject(map.data(), labels, 1, w, {0, 0, 4, 3}, spans.data());
  EXPECT_EQ(Show(map, w), Show({
                              "#...#..",
                              "#...#..",
                              "#...#..",
                              "#...#..",
                              ".......",
                          }));
  std::vector<uint8_t> none(w * h, 0);
  motionfx::FillObject(none.data(), labels, 0, w, {0, 0, w - 1, h - 1}, spans.data());
  EXPECT_EQ(none, std::vector<uint8_t>(w * h, 0));
}

TEST(FillObject, FillsTheHoleOfARing) {
  const int w = 5, h = 5;
  const uint8_t labels[w * h] = {
      0, 0, 0, 0, 0,  //
      0, 3, 3, 3, 0,  //
      0, 3, 0, 3, 0,  //
      0, 3, 3, 3, 0,  //
      0, 0, 0, 0, 0,  //
  };
  std::vector<uint8_t> map(w * h, 0);
  std::vector<int> spans(2 * w);
  motionfx::FillObject(map.data(), labels, 3, w, {1, 1, 3, 3}, spans.data());
  EXPECT_EQ(Show(map, w), Show({".....", ".###.", ".###.", ".###.", "....."}));
}
