// The previewer in both modes: linked to the camera's real link classes in
// this process (format, frames of four blocks, pausing, ending with and
// without notice, the setter reaching the camera's store), refused link
// parameters, and local mode on the camera element with its white frames and
// a file camera that goes away.
#include "lumetto_app/previewer.h"

#include <QSignalSpy>

#include "app_test_env.h"
#include "graphkit/file_cameras.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/instance_lock.h"
#include "platform/link_offer.h"
#include "platform/utf.h"

namespace {

using namespace app_test;
using lumetto::Previewer;

constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

bool Near(QRgb pixel, uint32_t rgb) {
  return std::abs(qRed(pixel) - int(rgb >> 16 & 0xFF)) < 8 && std::abs(qGreen(pixel) - int(rgb >> 8 & 0xFF)) < 8 &&
         std::abs(qBlue(pixel) - int(rgb & 0xFF)) < 8;
}

class LinkedPreview : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    camera_ = std::make_unique<CameraSide>(dir_);
    parameters_ = camera_->Launch();
    ASSERT_NE(parameters_.find(u' '), std::u16string::npos);
    previewer_ = std::make_unique<Previewer>(*application_);
    previewer_->show();
  }
  void TearDown() override {
    previewer_.reset();
    camera_.reset();
    AppTest::TearDown();
  }
  // Sends frames until one more is drawn.
  bool Shown(const std::vector<uint8_t>& frame) {
    const uint64_t before = previewer_->FramesShown();
    return WaitFor([&] {
      camera_->SendFrame(frame);
      return previewer_->FramesShown() > before;
    });
  }

  std::unique_ptr<CameraSide> camera_;
  std::u16string parameters_;
  std::unique_ptr<Previewer> previewer_;
};

TEST_F(LinkedPreview, JoinsTheLinkAndDrawsFramesOfFourBlocks) {
  ASSERT_EQ(previewer_->Begin(parameters_, true), 1);
  EXPECT_EQ(camera_->Joined(), 1) << "the handshake released the camera";
  EXPECT_TRUE(previewer_->IsLinked() && previewer_->IsRunning());
  EXPECT_TRUE(previewer_->LinkParametersEqual(parameters_));

  // 320 x 240 at 24 bits: 230,400 bytes, three full blocks and one of 33,792.
  const auto frame = TwoColourFrame(kRed, kBlue);
  ASSERT_EQ(frame.size(), 3 * 65536u + 33792u);
  ASSERT_TRUE(Shown(frame));
  const QImage picture = previewer_->Picture();
  EXPECT_TRUE(Near(picture.pixel(40, 120), kRed)) << std::hex << picture.pixel(40, 120);
  EXPECT_TRUE(Near(picture.pixel(280, 120), kBlue)) << std::hex << picture.pixel(280, 120);

  // The setter is the camera's: sets reach its store, gets come from it.
  APP_DSHOW::IPropertySetter* setter = previewer_->Setter();
  ASSERT_NE(setter, nullptr);
  EXPECT_EQ(setter->SetInt32(kNewFrameAdmix, 17), 1);
  EXPECT_EQ(camera_->Stored("NewFrameAdmix")->dword, 17u);
  EXPECT_EQ(setter->SetString(kSourceDevice, u"/dev/v4l/by-id/cam"), 1);
  std::u16string device;
  ASSERT_EQ(setter->GetString(kSourceDevice, device, kTextCapacity), 1);
  EXPECT_EQ(device, u"/dev/v4l/by-id/cam");
  const double threshold = 7.5;
  EXPECT_EQ(setter->SetBytes(kCorrectionDifferenceThreshold, &threshold, 8), 1);
  EXPECT_EQ(camera_->Stored("CorrectionDifferenceThreshold")->real, 7.5);
}

TEST_F(LinkedPreview, WhilePausedFramesAreReadAndDropped) {
  ASSERT_EQ(previewer_->Begin(parameters_, true), 1);
  ASSERT_TRUE(Shown(TwoColourFrame(kRed, kRed)));
  previewer_->PauseDrawing();
  // More blocks than the ring holds: each frame still goes whole, as the
  // previewer keeps reading.
  const auto green = TwoColourFrame(kGreen, kGreen);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(camera_->SendFrame(green), 1) << "frame " << i;
  QTest::qWait(100);
  EXPECT_TRUE(Near(previewer_->Picture().pixel(160, 120), 0x000000)) << "paused: the window's own colour";
  previewer_->ResumeDrawing();
  const auto blue = TwoColourFrame(kBlue, kBlue);
  EXPECT_TRUE(WaitFor([&] {
    camera_->SendFrame(blue);
    return Near(previewer_->Picture().pixel(160, 120), kBlue);
  })) << "drawing again";
}

TEST_F(LinkedPreview, EndingWithNoticeStopsTheCamerasFramesWithoutItTheLinkStays) {
  ASSERT_EQ(previewer_->Begin(parameters_, true), 1);
  ASSERT_EQ(camera_->Joined(), 1);
  previewer_->End(false);
  EXPECT_EQ(previewer_->Setter(), nullptr);
  camera_->SendFrame(TwoColourFrame(kRed, kRed));
  EXPECT_TRUE(camera_->IsActive()) << "without notice the camera goes on";

  ASSERT_EQ(previewer_->Begin(parameters_, true), 1);
  previewer_->End(true);
  EXPECT_FALSE(previewer_->IsRunning());
  // Frame channel with no value: the camera ends the link after its next frame.
  camera_->SendFrame(TwoColourFrame(kRed, kRed));
  EXPECT_FALSE(camera_->IsActive());
}

// Joined to a feeder's offered link, the preview tells the feeder that it
// watches (so the feeder opens the real camera) until it ends; a link the
// camera launched it with is nobody's offer and tells nothing.
TEST_F(LinkedPreview, ShowingAFeedersOfferedLinkCountsAsWatchingItsCamera) {
  ASSERT_EQ(previewer_->Begin(parameters_, true), 1);
  EXPECT_FALSE(previewer_->IsViewer());
  EXPECT_FALSE(platform::LinkHasViewer());
  previewer_->End(false);

  platform::LinkOffer offer;
  ASSERT_TRUE(offer.Publish(platform::ToUtf8(parameters_)));
  ASSERT_EQ(previewer_->Begin(parameters_, true), 1);
  EXPECT_TRUE(previewer_->IsViewer());
  EXPECT_TRUE(platform::LinkHasViewer());
  previewer_->End(false);
  EXPECT_FALSE(platform::LinkHasViewer());
}

TEST_F(AppTest, LinkParametersWithoutABlankOrTooLongAreRefused) {
  Previewer previewer(*application_);
  const std::u16string longest = u"A" + std::u16string(127, u'x') + u" B";  // 130
  for (const std::u16string& refused : {std::u16string(u"onlyonename"), longest}) {
    EXPECT_EQ(previewer.Begin(refused, true), 0);
    EXPECT_EQ(previewer.Setter(), nullptr);
    EXPECT_FALSE(previewer.IsLinked());
  }
  // 129 characters with a blank: taken, even where no camera answers.
  EXPECT_EQ(previewer.Begin(longest.substr(1), true), 1);
  EXPECT_TRUE(previewer.IsLinked());
  previewer.End(false);
}

TEST_F(AppTest, LocalModeShowsTheCamerasWhiteFramesWithoutACamera) {
  Previewer previewer(*application_);
  previewer.show();
  ASSERT_EQ(previewer.Begin({}, true), 1);
  EXPECT_FALSE(previewer.IsLinked());
  ASSERT_TRUE(previewer.IsRunning()) << "stand-alone: the camera starts no application";
  ASSERT_NE(previewer.Setter(), nullptr);
  int32_t width = 0;
  EXPECT_EQ(previewer.Setter()->GetInt32(kSampleWidth, width), 1);
  ASSERT_TRUE(WaitFor([&] { return previewer.FramesShown() > 2; }));
  EXPECT_TRUE(Near(previewer.Picture().pixel(160, 120), 0xFFFFFF)) << std::hex << previewer.Picture().pixel(160, 120);
  EXPECT_TRUE(previewer.ProblemText().isEmpty());
  previewer.End(true);
  EXPECT_EQ(previewer.Setter(), nullptr);
}

TEST_F(AppTest, ALocalCameraThatGoesAwayGivesTheWhitePictureAndSaysSo) {
  // This process is the running application: the camera, losing its device,
  // starts the program, which then only activates the running copy.
  lumetto::InstanceLock running;
  ASSERT_EQ(running.Acquire(), lumetto::InstanceLock::Result::kOnlyCopy);
  const fs::path clip = MakeClip("red.avi", "red");
  ASSERT_EQ(APP_DSHOW::AddFileCamera(clip), 1);
  platform::KeyStore().Write(kSettingsKey, "SourceDevice", platform::RegValue::Sz(platform::ToUtf16(clip.string())));
  Previewer previewer(*application_);
  QSignalSpy problems(&previewer, &Previewer::cameraProblem);
  previewer.show();
  ASSERT_EQ(previewer.Begin({}, true), 1);
  ASSERT_TRUE(WaitFor([&] { return previewer.FramesShown() > 2 && Near(previewer.Picture().pixel(160, 120), kRed); }))
      << std::hex << previewer.Picture().pixel(160, 120);

  fs::remove(clip);
  ASSERT_TRUE(WaitFor([&] { return problems.count() == 1; }));
  EXPECT_FALSE(previewer.ProblemText().isEmpty());
  ASSERT_TRUE(WaitFor([&] { return Near(previewer.Picture().pixel(160, 20), 0xFFFFFF); }))
      << "the camera's white frames, not a frozen picture";
  EXPECT_TRUE(previewer.IsRunning());
}

}  // namespace
