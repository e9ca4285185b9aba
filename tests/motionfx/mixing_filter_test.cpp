/*
 * Drives MixingFilter end to end with 40 x 30 frames of three bytes a pixel, with one filter per
 * test. SetUp resets the first-frame state kept on the class, sets the format and detector
 * parameters, and starts the stream with Run; TearDown stops it. Most tests first pass an empty
 * scene so that it is learned, then a scene with a figure block, and check the frame ProcessSample
 * writes back and the MoveMap. Correction settings change through Change, which reads the current
 * parameters, edits them and writes them back, so the other fields keep their values.
 */
#include "motionfx/mixing_filter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/image_codec.h"

namespace {

constexpr int kW = 40, kH = 30;
// Process stamps frames at 3 s by default, past the 2 s start delay, so they get processed.
constexpr int64_t kSecond = 10000000;  // 100-ns units

// The figure covers columns 10 to 19 and rows 5 to 24, so pixel (15, 15), at byte (15 * 40 + 15) *
// bpp, lies inside it, and pixel (0, 0) is background.
std::vector<uint8_t> Scene(int bpp, uint8_t background, bool person, uint8_t figure = 220) {
  std::vector<uint8_t> frame(size_t(kW) * kH * bpp, background);
  if (person)
    for (int y = 5; y < 25; ++y)
      for (int x = 10; x < 20; ++x) std::fill_n(&frame[(size_t(y) * kW + x) * bpp], bpp, figure);
  return frame;
}

class MixingFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called through the class, not the object, so it is reset before every test.
    MixingFilter::ResetFirstFrame();
    filter.SetFormat(kW, kH, 3, LayerMixer::RowOrder::kBottomUp);
    DetectorParams d;
    d.medianFiltering = 0;
    filter.SetDetectorParams(&d);
    filter.Run();
  }
  void TearDown() override { filter.Stop(); }

  // The frame is taken by value and processed in place, so the caller's copy stays as it was for
  // comparison with the result.
  std::vector<uint8_t> Process(std::vector<uint8_t> frame, std::optional<int64_t> time = 3 * kSecond) {
    EXPECT_TRUE(filter.ProcessSample(frame.data(), frame.size(), time));
    return frame;
  }
  void Change(void (*edit)(CorrectionParams&)) {
    CorrectionParams p;
    filter.GetCorrectionParams(&p);
    edit(p);
    filter.SetCorrectionParams(&p);
  }

  platform::SteppedTicks ticks{1000, 40};
  // Declared after ticks, so the clock it takes is already constructed.
  MixingFilter filter{ticks};
};

}  // namespace

TEST_F(MixingFilterTest, EarlyFramesAndBypassPassUnchanged) {
  const auto person = Scene(3, 100, true);
  EXPECT_EQ(Process(person, 1 * kSecond), person) << "before the 2 s start delay";
  EXPECT_EQ(Process(person, std::nullopt), person) << "no time stamp counts as 0";
  Change([](CorrectionParams& p) { p.bypass = 1; });
  EXPECT_EQ(Process(person), person);
  EXPECT_TRUE(filter.MoveMap().empty()) << "nothing was processed";
}

TEST_F(MixingFilterTest, TheFirstFrameIsLearnedAndMovementFound) {
  const auto empty = Scene(3, 100, false);
  EXPECT_EQ(Process(empty), empty);
  EXPECT_EQ(filter.MoveMap(), std::vector<uint8_t>(size_t(kW) * kH, 0));
  const auto person = Scene(3, 100, true);
  EXPECT_EQ(Process(person), person) << "no layers: the camera frame comes through";
  EXPECT_EQ(filter.MoveMap()[size_t(15) * kW + 15], 255);
}

TEST_F(MixingFilterTest, DiagnosticOutputs) {
  Process(Scene(3, 100, false));
  // The scene 10 brighter, with a dark person: all of it lies in the first
  // brightness range, whose shift (+10, the scene's) comes off everything.
  Change([](CorrectionParams& p) { p.showCorrection = 1; });
  // Corrected: background 110 - 10 = 100 and figure 60 - 10 = 50, the two values checked next.
  auto out = Process(Scene(3, 110, true, 60));
  EXPECT_EQ(out[0], 100) << "the corrected camera frame";
  EXPECT_EQ(out[(size_t(15) * kW + 15) * 3], 50);
  Change([](CorrectionParams& p) {
    p.showCorrection = 0;
    p.showBackground = 1;
  });
  EXPECT_EQ(Process(Scene(3, 100, true)), Scene(3, 100, false)) << "the learned background";
}

TEST_F(MixingFilterTest, BackgroundPictureReplacesTheScene) {
  // The process id keeps this folder apart from other runs of the test.
  const auto dir = std::filesystem::temp_directory_path() / ("lumetto-filter-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Two pixels of four bytes each, one row of 8 bytes, the stride passed below.
  const std::vector<uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255};
  const std::string path = (dir / "green.png").string();
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path, green.data(), 2, 1, 8));
  MixParams m;
  for (size_t i = 0; i < path.size(); ++i) m.backgroundImage[i] = char16_t(path[i]);
  EXPECT_EQ(filter.SetMixParams(&m), S_OK);

  Process(Scene(3, 100, false));
  const auto out = Process(Scene(3, 100, true));
  EXPECT_EQ(out[(size_t(15) * kW + 15) * 3], 220) << "the person";
  // Pixel (0, 0) lies outside the figure, so it shows the picture's green.
  EXPECT_EQ((std::vector<uint8_t>(out.begin(), out.begin() + 3)), (std::vector<uint8_t>{0, 255, 0})) << "the scene";
  std::filesystem::remove_all(dir);
}

TEST_F(MixingFilterTest, ParameterInterfaces) {
  EXPECT_EQ(filter.GetCorrectionParams(nullptr), E_POINTER);
  EXPECT_EQ(filter.SetDetectorParams(nullptr), E_POINTER);
  EXPECT_EQ(filter.GetMixParams(nullptr), E_POINTER);
  CorrectionParams c;
  c.numberOfRanges = 5;
  EXPECT_EQ(filter.SetCorrectionParams(&c), S_OK);
  CorrectionParams back;
  EXPECT_EQ(filter.GetCorrectionParams(&back), S_OK);
  EXPECT_EQ(back.numberOfRanges, 5);
  EXPECT_EQ(filter.ResetBackground(), S_OK);
  std::vector<uint8_t> tooSmall(10);
  // Ten bytes is far below 40 * 30 * 3 = 3600, so the sample is refused.
  EXPECT_FALSE(filter.ProcessSample(tooSmall.data(), tooSmall.size(), 3 * kSecond));
}

TEST_F(MixingFilterTest, WithoutMixingTheCorrectedFrameIsDelivered) {
  filter.Stop();  // the mixer only mixes while the stream runs
  Process(Scene(3, 100, false));
  const auto out = Process(Scene(3, 110, true, 60));
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(out[(size_t(15) * kW + 15) * 3], 50);
}

// Without leave out movement the background shown is the corrector's stored
// reference, or the frame as it came when nothing corrects.
TEST_F(MixingFilterTest, ShownBackgroundWithoutLeavingOutMovement) {
  Change([](CorrectionParams& p) { p.leaveOutMovement = 0; });
  Process(Scene(3, 100, false));
  Process(Scene(3, 100, true));
  Change([](CorrectionParams& p) { p.showBackground = 1; });
  EXPECT_EQ(Process(Scene(3, 100, true)), Scene(3, 100, false)) << "the first frame, kept as the reference";
  Change([](CorrectionParams& p) { p.correct = 0; });
  filter.ResetBackground();
  EXPECT_EQ(Process(Scene(3, 100, true)), Scene(3, 100, true)) << "no stored reference: the unprocessed frame";
}
