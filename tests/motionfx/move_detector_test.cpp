/*
 * Checks MoveDetector on 40 x 30 flat grey frames with rectangular blocks drawn in, at three or
 * four bytes a pixel. Detection holds a stepped clock, the detector reading it, and a move map
 * prefilled with 0xAB, so a map the detector never wrote can be told apart; Frame passes a frame
 * with rows of width * bpp bytes and returns that map. The first frame given is learned as the
 * reference, and a block added later comes back in the map grown by one pixel, 255 for the largest
 * object. Median filtering is off in most tests so that shapes stay exact.
 */
#include "motionfx/move_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "test_maps.h"

namespace {

constexpr int kW = 40, kH = 30;

struct Block {
  int left, top, width, height;
  uint8_t value;
};

// A flat grey scene with blocks drawn over it.
std::vector<uint8_t> Scene(int bpp, std::initializer_list<Block> blocks, uint8_t background = 100) {
  std::vector<uint8_t> frame(size_t(kW) * kH * bpp, background);
  for (const Block& b : blocks)
    for (int y = b.top; y < b.top + b.height; ++y)
      for (int x = b.left; x < b.left + b.width; ++x) std::fill_n(&frame[(size_t(y) * kW + x) * bpp], bpp, b.value);
  return frame;
}

// The map a block turns into: the block grown by one pixel on every side.
std::vector<uint8_t> GrownBlock(const Block& b, uint8_t value = 255) {
  std::vector<uint8_t> map(size_t(kW) * kH, 0);
  for (int y = b.top - 1; y <= b.top + b.height; ++y)
    for (int x = b.left - 1; x <= b.left + b.width; ++x) map[size_t(y) * kW + x] = value;
  return map;
}

DetectorParams Params(void (*edit)(DetectorParams&)) {
  DetectorParams p;
  p.medianFiltering = 0;  // exact shapes
  edit(p);
  return p;
}

struct Detection {
  // ticks is declared first, so it exists when detector is built from it.
  platform::SteppedTicks ticks{1000, 40};  // 25 frames per second
  MoveDetector detector{ticks};
  // 0xAB is none of 0, 63 or 255, the values these tests expect, so untouched bytes stand out.
  std::vector<uint8_t> map = std::vector<uint8_t>(size_t(kW) * kH, 0xAB);

  explicit Detection(const DetectorParams& p) { detector.SetParams(p); }
  const std::vector<uint8_t>& Frame(const std::vector<uint8_t>& frame, int bpp) {
    detector.Process(frame.data(), map.data(), kW, kH, kW * bpp);
    return map;
  }
  bool Moving() const {
    return std::any_of(map.begin(), map.end(), [](uint8_t v) { return v != 0; });
  }
};

constexpr Block kPerson{10, 5, 10, 8, 200};

}  // namespace

TEST(MoveDetector, FirstFrameBecomesTheBackground) {
  for (int bpp : {3, 4}) {
    Detection run(Params([](DetectorParams&) {}));
    const auto frame = Scene(bpp, {kPerson});
    // Nothing moves on the learned frame, and the reference holds that frame byte for byte at
    // either bpp.
    EXPECT_EQ(run.Frame(frame, bpp), std::vector<uint8_t>(size_t(kW) * kH, 0));
    ASSERT_NE(run.detector.GetReferenceBackground(), nullptr);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), run.detector.GetReferenceBackground()));
  }
}

TEST(MoveDetector, FindsTheMovingObjectWithCentreAndBox) {
  struct Case {
    int bpp;
    bool grey;
  };
  for (auto [bpp, grey] : {Case{3, false}, Case{4, false}, Case{3, true}, Case{4, true}}) {
    DetectorParams p = Params([](DetectorParams&) {});
    p.greyProcessing = grey;
    Detection run(p);
    int x, y, l, t, r, b;
    // Before any frame there is no object, and the centre x reads -1.
    run.detector.GetObjectCenter(x, y);
    EXPECT_EQ(x, -1);
    run.Frame(Scene(bpp, {}), bpp);
    EXPECT_EQ(run.Frame(Scene(bpp, {kPerson}), bpp), GrownBlock(kPerson)) << bpp << (grey ? " grey" : "");
    run.detector.GetObjectCenter(x, y);
    run.detector.GetObjectBounds(l, t, r, b);
    // The grown block spans columns 9 to 20 and rows 4 to 13; its middle, 14.5 and 8.5, is
    // expected as 14 and 8.
    EXPECT_EQ((std::vector<int>{x, y, l, t, r, b}), (std::vector<int>{14, 8, 9, 4, 20, 13}));
  }
}

TEST(MoveDetector, OnlyTheLargestObjectStaysWhole) {
  const Block small{30, 20, 4, 4, 200};
  auto expected = GrownBlock(kPerson);
  const auto other = GrownBlock(small, 63);
  // The grown blocks, columns 9 to 20 by rows 4 to 13 and columns 29 to 34 by rows 19 to 24, don't
  // overlap, so OR joins them into one expected map.
  for (size_t i = 0; i < expected.size(); ++i) expected[i] |= other[i];
  // Kept as an object but smaller, or dropped as below the minimum area (6 x 6 < 4 % of 1200).
  for (double minArea : {0.0, 4.0}) {
    DetectorParams p = Params([](DetectorParams&) {});
    p.minObjectArea = minArea;
    Detection run(p);
    run.Frame(Scene(3, {}), 3);
    EXPECT_EQ(testing_maps::Show(run.Frame(Scene(3, {kPerson, small}), 3), kW), testing_maps::Show(expected, kW))
        << "min area " << minArea;
  }
}

TEST(MoveDetector, PixelsMovingLongerThanTheForgetTimeAreLearned) {
  // 25 frames per second, 1 s: learned on the 26th moving frame.
  Detection run(Params([](DetectorParams& p) {
    p.forgetTime = 1.0;
    p.newFrameAdmix = 50;
  }));
  run.Frame(Scene(3, {}), 3);
  const auto withPerson = Scene(3, {kPerson});
  // Frames 1 to 26 with the person still show movement; only the 27th has learned it.
  for (int frame = 1; frame <= 26; ++frame) {
    run.Frame(withPerson, 3);
    ASSERT_TRUE(run.Moving()) << "frame " << frame;
  }
  run.Frame(withPerson, 3);
  EXPECT_FALSE(run.Moving());
}

TEST(MoveDetector, SceneChangeRelearnsUnlessLocked) {
  // More than two thirds moving for more than max(5, 25 / 2) = 12 frames.
  for (int lock : {0, 1}) {
    DetectorParams p = Params([](DetectorParams&) {});
    p.lockBackground = lock;
    Detection run(p);
    run.Frame(Scene(3, {}), 3);
    const auto lit = Scene(3, {}, 180);
    for (int frame = 1; frame <= 13; ++frame) {
      run.Frame(lit, 3);
      ASSERT_TRUE(run.Moving()) << "frame " << frame;
    }
    // On the 14th frame the unlocked detector has taken the lit scene as its background.
    run.Frame(lit, 3);
    EXPECT_EQ(run.Moving(), lock == 1) << "lock " << lock;
  }
}

TEST(MoveDetector, ChangingGreyProcessingRelearns) {
  Detection run(Params([](DetectorParams&) {}));
  run.Frame(Scene(3, {}), 3);
  DetectorParams p = run.detector.GetParams();
  run.detector.SetParams(p);  // unchanged: no relearn
  run.Frame(Scene(3, {kPerson}), 3);
  EXPECT_TRUE(run.Moving());
  p.greyProcessing = 1;
  run.detector.SetParams(p);
  // The changed setting relearns, so this brighter frame with the person becomes the reference and
  // shows nothing moving.
  run.Frame(Scene(3, {kPerson}, 120), 3);
  EXPECT_FALSE(run.Moving());
}

TEST(MoveDetector, AdmixAndThresholdExtremes) {
  // Admix 100: every frame is compared with the one before.
  Detection follow(Params([](DetectorParams& p) { p.newFrameAdmix = 100; }));
  follow.Frame(Scene(3, {}), 3);
  follow.Frame(Scene(3, {kPerson}), 3);
  EXPECT_TRUE(follow.Moving());
  follow.Frame(Scene(3, {kPerson}), 3);
  EXPECT_FALSE(follow.Moving());

  // Threshold 0: every pixel moves, and the whole frame is the object.
  Detection all(Params([](DetectorParams& p) { p.pixelDiffThreshold = 0; }));
  all.Frame(Scene(3, {}), 3);
  EXPECT_EQ(all.Frame(Scene(3, {}), 3), std::vector<uint8_t>(size_t(kW) * kH, 255));
}

TEST(MoveDetector, RejectedGeometryLeavesTheDetectorInert) {
  struct Case {
    int width, height, rowBytes;
  };
  // Zero width, zero height, a row shorter than its 40 pixels, and a row of 200 bytes, five per
  // pixel; the frame below holds 40 * 30 * 5 bytes, enough for every case.
  for (auto [w, h, rb] : {Case{0, kH, 120}, Case{kW, 0, 120}, Case{kW, kH, kW - 1}, Case{kW, kH, kW * 5}}) {
    Detection run(Params([](DetectorParams&) {}));
    run.Frame(Scene(3, {}), 3);
    const std::vector<uint8_t> frame(size_t(kW) * kH * 5, 50);
    // Refilled because Frame above wrote the map.
    std::fill(run.map.begin(), run.map.end(), 0xAB);
    run.detector.Process(frame.data(), run.map.data(), w, h, rb);
    EXPECT_EQ(run.map, std::vector<uint8_t>(size_t(kW) * kH, 0xAB)) << w << "x" << h << "/" << rb;
    EXPECT_EQ(run.detector.GetReferenceBackground(), nullptr);
    int x, y;
    run.detector.GetObjectCenter(x, y);
    EXPECT_EQ(x, -1);
    // A valid frame afterwards starts over: learned, nothing moving.
    run.Frame(Scene(3, {kPerson}), 3);
    EXPECT_FALSE(run.Moving());
  }
}

TEST(MoveDetector, NullBuffersDoNothing) {
  Detection run(Params([](DetectorParams&) {}));
  const auto frame = Scene(3, {});
  // Each call has one null buffer; the map must stay all 0xAB.
  run.detector.Process(nullptr, run.map.data(), kW, kH, kW * 3);
  run.detector.Process(frame.data(), nullptr, kW, kH, kW * 3);
  EXPECT_EQ(run.map, std::vector<uint8_t>(size_t(kW) * kH, 0xAB));
}

TEST(MoveDetector, FrameRateEstimate) {
  struct Case {
    uint32_t step;
    double rate;
  };
  // Intervals of 333 ms or more, and two frames within one tick, leave 25.
  for (auto [step, rate] : {Case{40, 25.0}, Case{20, 43.75}, Case{0, 25.0}, Case{500, 25.0}}) {
    platform::SteppedTicks ticks(1000, step);
    MoveDetector detector(ticks);
    const auto frame = Scene(3, {});
    std::vector<uint8_t> map(size_t(kW) * kH);
    for (int i = 0; i < 3; ++i) detector.Process(frame.data(), map.data(), kW, kH, kW * 3);
    EXPECT_DOUBLE_EQ(detector.GetFrameRate(), rate) << "step " << step;
  }
}

TEST(MoveDetector, MedianFilterRemovesSpecks) {
  // Two bright neighbouring pixels survive despeckling as a small object (63)
  // but not the median filter, which keeps a person-sized block.
  for (int median : {0, 1}) {
    DetectorParams p;
    p.medianFiltering = median;
    Detection run(p);
    run.Frame(Scene(3, {}), 3);
    // A two-pixel block at columns 20 and 21 of row 15.
    run.Frame(Scene(3, {{20, 15, 2, 1, 250}}), 3);
    EXPECT_EQ(run.Moving(), median == 0) << "median " << median;
    run.Frame(Scene(3, {kPerson}), 3);
    EXPECT_TRUE(run.Moving());
  }
}
