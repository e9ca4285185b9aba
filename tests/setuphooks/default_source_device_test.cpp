// The default camera, chosen among real video sources: the test's cameras are
// short clips listed as file cameras in the test user's store.
#include <gst/gst.h>

#include <optional>

#include "graphkit/devices.h"
#include "graphkit/file_cameras.h"
#include "lumetto/settings_ids.h"
#include "pipeline_run/pipeline_run.h"
#include "platform/key_store.h"
#include "platform/utf.h"
#include "setuphooks/registry_updater.h"
#include "user_home.h"

namespace fs = std::filesystem;
using platform::KeyStore;
using platform::RegValue;

namespace {

const std::string kNoCameras = "Unable to enumerate video input devices.\nThe installation will be terminated.";

// Fixture on a throw-away user home that starts each test from a machine with no real video
// sources, so the only cameras enumerated are the file cameras the test adds.
class DefaultSourceDeviceTest : public UserHome {
 protected:
  void SetUp() override {
    UserHome::SetUp();
    gst_init(nullptr, nullptr);
    APP_DSHOW::Devices devices = APP_DSHOW::GetVideoCaptureSources();
    // Enumerate returning 1 is taken as success. A machine with its own cameras would make every
    // expected choice depend on its hardware, so the test is skipped instead of failing.
    ASSERT_EQ(devices.Enumerate(0), 1);
    if (devices.GetCount() != 0) GTEST_SKIP() << "needs a machine without cameras";
  }

  // A raw AVI of a few 32x24 frames, listed as a camera.
  fs::path AddCamera(const std::string& name) {
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns
    // a value; a failed write is recorded and the test goes on.
    const fs::path file = root_ / name;
    EXPECT_TRUE(pipeline_run::WriteClip(file.string(), 3, 32, 24, 25, "smpte")) << "the clip was not written";
    EXPECT_EQ(APP_DSHOW::AddFileCamera(file), 1);
    return file;
  }

  // A listed camera whose file gives no pictures.
  fs::path AddBrokenCamera(const std::string& name) {
    const fs::path file = root_ / name;
    // The text only begins like an AVI, so the file is listed as a camera but no picture can be
    // decoded from it.
    WriteFile(file, "RIFF and nothing a demuxer could use");
    EXPECT_EQ(APP_DSHOW::AddFileCamera(file), 1);
    return file;
  }

  // Reads SourceDevice from the settings key as UTF-8, or nullopt when the value is absent; the
  // cases tell this apart from a stored empty string.
  static std::optional<std::string> Stored() {
    const auto value = KeyStore().Read(kSettingsKey, "SourceDevice");
    if (!value) return std::nullopt;
    return platform::ToUtf8(value->text);
  }
};

TEST_F(DefaultSourceDeviceTest, TheFirstCameraIsChosenAndTheChosenOneTested) {
  const std::string first = AddCamera("a.avi").string(), second = AddCamera("b.avi").string();
  const std::string broken = AddBrokenCamera("c.avi").string();
  const std::string unplugged = (root_ / "gone.avi").string();
  // before is what SourceDevice holds before the call (nullopt for no value), result is
  // SetDefaultSourceDevice's return, and after is what must be stored afterwards.
  struct Case {
    const char* what;
    std::optional<std::string> before;
    int result;
    std::optional<std::string> after;
  };
  // Worked through: with nothing stored, the first listed camera, a.avi, is written and 1
  // returned. An empty string counts as no choice. A stored working camera stays. A stored camera
  // with no pictures, or a path no longer listed, is kept but the call returns 0.
  const Case cases[] = {
      {"none chosen: the first", std::nullopt, 1, first},
      {"an empty choice is none", "", 1, first},
      {"the chosen one is kept", second, 1, second},
      {"a chosen camera without pictures", broken, 0, broken},
      {"an unplugged camera stays chosen", unplugged, 0, unplugged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyStore store;
    // Each case starts with no SourceDevice, so the previous case's value cannot leak; Delete must
    // also return true when there is nothing to delete, as in the first case.
    ASSERT_TRUE(store.Delete(kSettingsKey, "SourceDevice"));
    if (c.before) {
      ASSERT_TRUE(store.Write(kSettingsKey, "SourceDevice", RegValue::Sz(platform::ToUtf16(*c.before))));
    }
    // A fresh updater built without a folder for each case, so only the device is at stake.
    RegistryUpdater updater;
    EXPECT_EQ(updater.SetDefaultSourceDevice(), c.result);
    EXPECT_EQ(Stored(), c.after);
  }
  EXPECT_TRUE(reports_.empty());
}

// The first listed camera is stored before it is tried: a.avi gives no pictures, yet it wins over
// the working b.avi and the call returns 0.
TEST_F(DefaultSourceDeviceTest, TheFirstCameraIsStoredEvenWhenItGivesNoPictures) {
  const std::string broken = AddBrokenCamera("a.avi").string();
  AddCamera("b.avi");
  EXPECT_EQ(RegistryUpdater().SetDefaultSourceDevice(), 0);
  EXPECT_EQ(Stored(), broken);
}

// An unplugged choice fails SetDefaultSourceDevice, but Run still returns 1, keeps the stored path
// and writes the other defaults such as ForgetTime, without a report.
TEST_F(DefaultSourceDeviceTest, RunGoesOnWithoutTheChosenCamera) {
  AddCamera("a.avi");
  const std::string unplugged = (root_ / "gone.avi").string();
  ASSERT_TRUE(KeyStore().Write(kSettingsKey, "SourceDevice", RegValue::Sz(platform::ToUtf16(unplugged))));
  RegistryUpdater updater(MakeInstallFolder("lumetto", true, true).string());
  EXPECT_EQ(updater.Run(), 1);
  EXPECT_EQ(Stored(), unplugged);
  EXPECT_EQ(KeyStore().Read(kSettingsKey, "ForgetTime"), RegValue::Dword(15000));
  EXPECT_TRUE(reports_.empty());
}

// With no camera at all Run still returns 1; the failure shows only as a single report, and no
// SourceDevice is written.
TEST_F(DefaultSourceDeviceTest, NoCameraAtAllIsReportedOnce) {
  RegistryUpdater updater(MakeInstallFolder("lumetto", true, true).string());
  EXPECT_EQ(updater.Run(), 1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].first, kNoCameras);
  EXPECT_EQ(reports_[0].second, "Lumetto");
  EXPECT_EQ(Stored(), std::nullopt);
  EXPECT_EQ(KeyStore().Values(kSettingsKey).size(), 6u);  // the defaults and the skin, no camera
}

}  // namespace
