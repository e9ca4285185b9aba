// What the application's tests share: a Qt application on the offscreen
// platform, a scratch folder that is the user's config and runtime folder,
// the application context with the English resource library, a watcher that
// answers the boxes a test makes appear, and the virtual camera's own side of
// the link, played in this process by its real classes.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "camsource/application_link.h"
#include "camsource/settings_property_set.h"
#include "corekit/application.h"
#include "motionfx/mixing_filter.h"
#include "platform/key_store.h"
#include "platform/ticks.h"

namespace app_test {

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A raw clip of one colour at the preview's size, for a file camera.
  fs::path MakeClip(const char* name, const char* pattern);
  // Waits, running Qt's events, until done or about 20 s passed.
  static bool WaitFor(const std::function<bool()>& done);

  fs::path dir_;
  std::unique_ptr<APP_CFG::Application> application_;
};

// Closes each modal box or dialog that appears with its default answer and
// keeps its text.
class BoxWatcher {
 public:
  BoxWatcher();
  ~BoxWatcher();
  QStringList texts;

 private:
  std::unique_ptr<QTimer> timer_;
};

// The camera's side of a link in this process: its settings over the test's
// key store, its link launching a program that writes the channel names.
class CameraSide {
 public:
  explicit CameraSide(const fs::path& dir);
  ~CameraSide();

  // Starts the link (which waits for the application's handshake) and
  // returns the parameters the application is given.
  std::u16string Launch();
  // Waits for the handshake; the link's start result.
  int Joined();
  int SendFrame(const std::vector<uint8_t>& frame) {
    return link_->SendFrame(frame.data(), uint32_t(frame.size()), 500);
  }
  bool IsActive() const { return link_->IsActive(); }
  std::optional<platform::RegValue> Stored(const std::string& name) const;
  platform::KeyStore& Store() { return store_; }
  // How often the camera was told to learn its background anew.
  int BackgroundResets() const { return detector_.resets; }

 private:
  fs::path dir_;
  platform::KeyStore store_;
  // The filter's detector settings, counting the requests to learn the
  // background anew.
  struct CountingDetector final : IDetectorParams {
    explicit CountingDetector(IDetectorParams& filter) : filter(filter) {}
    HRESULT GetDetectorParams(DetectorParams* params) override { return filter.GetDetectorParams(params); }
    HRESULT SetDetectorParams(const DetectorParams* params) override { return filter.SetDetectorParams(params); }
    HRESULT ResetBackground() override {
      ++resets;
      return filter.ResetBackground();
    }
    IDetectorParams& filter;
    std::atomic<int> resets{0};
  };
  platform::SteppedTicks ticks_{1000, 40};
  MixingFilter filter_{ticks_};
  CountingDetector detector_{filter_};
  MixerController mixer_;
  std::unique_ptr<SettingsPropertySet> settings_;
  std::unique_ptr<ApplicationLink> link_;
  std::future<int> started_;
};

// A 320 x 240 BGR frame, left half one colour and right half another.
std::vector<uint8_t> TwoColourFrame(uint32_t left_rgb, uint32_t right_rgb);

}  // namespace app_test
