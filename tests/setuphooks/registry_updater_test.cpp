/*
 * Checks what RegistryUpdater writes into the user's key store: the detection defaults, the skin's
 * movie path and the taskbar icon taken from an install folder, and only the source device when no
 * folder is given. Each test gets an empty store through UserHome. Tests that need several stores
 * set XDG_CONFIG_HOME before building each updater and KeyStore. UpdateRegistry is checked for its
 * three results, a missing folder being caught before any store file exists.
 */
#include "setuphooks/registry_updater.h"

#include "lumetto/settings_ids.h"
#include "platform/key_store.h"
#include "platform/utf.h"
#include "setuphooks/custom_actions.h"
#include "user_home.h"

namespace fs = std::filesystem;
using platform::KeyStore;
using platform::RegValue;
using Values = std::vector<std::pair<std::string, RegValue>>;

namespace {

// The application key, whose only expected value is TaskbarGroupIcon.
constexpr const char* kApplicationKey = "Software\\Classes\\Applications\\lumetto.exe";
// The default skin's movie relative to the install folder; folder plus this path is the expected
// ForegroundMovie.
constexpr const char* kMovie = "/skins/skin0/green_leaf_frame_with_butterflies_foreground.swf";

class RegistryUpdaterTest : public UserHome {};

TEST_F(RegistryUpdaterTest, RunWritesTheFirstSettingsIntoAFreshStore) {
  const auto folder = MakeInstallFolder("lumetto", true, true);
  RegistryUpdater updater(folder.string());
  ASSERT_TRUE(updater.IsValid());
  EXPECT_EQ(updater.Run(), 1);

  KeyStore store;
  // A default KeyStore opens lumetto/user.reg under XDG_CONFIG_HOME.
  EXPECT_EQ(store.File(), config_ / "lumetto" / "user.reg");
  // The camera depends on the machine; what happens without one is tested with the cameras.
  ASSERT_TRUE(store.Delete(kSettingsKey, "SourceDevice"));
  // Vector equality checks names, types and order, so once the device is deleted these six entries
  // are all the key may hold.
  const Values settings = {
      {"ApplyDecompression", RegValue::Dword(0)},
      {"EnableSamplesDump", RegValue::Dword(0)},
      {"LockBackground", RegValue::Dword(1)},
      {"ForgetTime", RegValue::Dword(15000)},
      {"NewFrameAdmix", RegValue::Dword(0)},
      {"ForegroundMovie", RegValue::Sz(platform::ToUtf16(folder.string() + kMovie))},
  };
  EXPECT_EQ(store.Values(kSettingsKey), settings);
  // The icon path is stored as ExpandSz, unlike the movie's Sz.
  const Values application = {
      {"TaskbarGroupIcon", RegValue::ExpandSz(platform::ToUtf16(folder.string() + "/lumetto.ico"))}};
  EXPECT_EQ(store.Values(kApplicationKey), application);
}

TEST_F(RegistryUpdaterTest, RunResetsTheDetectionDefaultsAndKeepsOtherSettings) {
  KeyStore store;
  // Non-default ForgetTime and LockBackground show that Run overwrites them; BackgroundImage is
  // none of its defaults and must survive.
  ASSERT_TRUE(store.Write(kSettingsKey, "ForgetTime", RegValue::Dword(3000)));
  ASSERT_TRUE(store.Write(kSettingsKey, "LockBackground", RegValue::Dword(0)));
  ASSERT_TRUE(store.Write(kSettingsKey, "BackgroundImage", RegValue::Sz(u"/pictures/sea.png")));

  RegistryUpdater updater(MakeInstallFolder("lumetto", true, true).string());
  ASSERT_EQ(updater.Run(), 1);
  EXPECT_EQ(store.Read(kSettingsKey, "ForgetTime"), RegValue::Dword(15000));
  EXPECT_EQ(store.Read(kSettingsKey, "LockBackground"), RegValue::Dword(1));
  EXPECT_EQ(store.Read(kSettingsKey, "BackgroundImage"), RegValue::Sz(u"/pictures/sea.png"));
}

// The skin and the icon each need their installed file; Run needs both and
// does not try the icon once the skin failed.
TEST_F(RegistryUpdaterTest, SkinAndIconNeedTheirFiles) {
  struct Case {
    bool movie, icon;
    int skin_result, icon_result, run_result;
    bool movie_written_by_run, icon_written_by_run;
  };
  // Second row worked through: movie present and icon missing, so SetDefaultSkin gives 1,
  // SetTaskbarGroupIcon 0, and Run returns 0 with the movie written and no icon. In the third row
  // Run writes neither, although the icon file exists.
  const Case cases[] = {
      {true, true, 1, 1, 1, true, true},
      {true, false, 1, 0, 0, true, false},
      {false, true, 0, 1, 0, false, false},
      {false, false, 0, 0, 0, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("movie " + std::to_string(c.movie) + ", icon " + std::to_string(c.icon));
    // Each case gets its own install folder and two store folders, chosen through XDG_CONFIG_HOME
    // below, so the direct calls cannot supply what Run is checked for.
    const auto folder = MakeInstallFolder("install" + std::to_string(n), c.movie, c.icon);

    ::setenv("XDG_CONFIG_HOME", (root_ / ("direct" + std::to_string(n))).c_str(), 1);
    RegistryUpdater direct(folder.string());
    EXPECT_EQ(direct.SetDefaultSkin(), c.skin_result);
    EXPECT_EQ(direct.SetTaskbarGroupIcon(), c.icon_result);
    KeyStore direct_store;
    EXPECT_EQ(direct_store.Read(kSettingsKey, "ForegroundMovie").has_value(), bool(c.skin_result));
    EXPECT_EQ(direct_store.Read(kApplicationKey, "TaskbarGroupIcon").has_value(), bool(c.icon_result));

    ::setenv("XDG_CONFIG_HOME", (root_ / ("run" + std::to_string(n))).c_str(), 1);
    RegistryUpdater run(folder.string());
    EXPECT_EQ(run.Run(), c.run_result);
    KeyStore run_store;
    EXPECT_EQ(run_store.Read(kSettingsKey, "ForegroundMovie").has_value(), c.movie_written_by_run);
    EXPECT_EQ(run_store.Read(kApplicationKey, "TaskbarGroupIcon").has_value(), c.icon_written_by_run);
    // ForgetTime is written whatever the files, so the defaults do not depend on the skin or the
    // icon succeeding.
    EXPECT_EQ(run_store.Read(kSettingsKey, "ForgetTime"), RegValue::Dword(15000));
    ++n;
  }
}

// How the virtual camera and the desktop application use it: no folder, only
// the device.
TEST_F(RegistryUpdaterTest, WithoutAFolderOnlyTheDeviceIsStored) {
  // The working directory is saved and restored after the calls, since it belongs to the whole
  // test process.
  const fs::path cwd = fs::current_path();
  MakeInstallFolder("cwd", true, true);
  fs::current_path(root_ / "cwd");  // a relative path must not find these files
  RegistryUpdater updater;
  ASSERT_TRUE(updater.IsValid());
  EXPECT_EQ(updater.SetDefaultSkin(), 0);
  EXPECT_EQ(updater.SetTaskbarGroupIcon(), 0);
  // A non-ASCII character checks the UTF-8 to UTF-16 round trip of the stored device.
  EXPECT_EQ(updater.SaveDeviceToRegistry("/dev/v4l/by-id/usb-Caméra-video-index0"), 1);
  fs::current_path(cwd);

  const Values settings = {{"SourceDevice", RegValue::Sz(u"/dev/v4l/by-id/usb-Caméra-video-index0")}};
  EXPECT_EQ(KeyStore().Values(kSettingsKey), settings);
  // No application key is created when the icon is not set.
  EXPECT_FALSE(KeyStore().HasKey(kApplicationKey));
}

TEST_F(RegistryUpdaterTest, UpdateRegistryResults) {
  const auto complete = MakeInstallFolder("complete", true, true);
  const auto no_movie = MakeInstallFolder("no-movie", false, true);
  const fs::path store_file = config_ / "lumetto" / "user.reg";

  // A missing folder is found out before the store is opened.
  EXPECT_EQ(UpdateRegistry((root_ / "absent").string()), kActionFolderMissing);
  // An empty path and a path to a file, not a folder, both count as missing.
  EXPECT_EQ(UpdateRegistry(""), kActionFolderMissing);
  EXPECT_EQ(UpdateRegistry((complete / "lumetto.ico").string()), kActionFolderMissing);
  EXPECT_FALSE(fs::exists(store_file));

  // A folder without the movie fails; a complete one succeeds and stores the absolute movie path.
  EXPECT_EQ(UpdateRegistry(no_movie.string()), kActionFailure);
  EXPECT_EQ(UpdateRegistry(complete.string()), kActionSuccess);
  EXPECT_EQ(KeyStore().Read(kSettingsKey, "ForegroundMovie"),
            RegValue::Sz(platform::ToUtf16(complete.string() + kMovie)));

  // A store that cannot be written fails the installation.
  const fs::path blocked = root_ / "not-a-folder";
  // A plain file where the config folder should be makes the store impossible to create; IsValid
  // shows it, and UpdateRegistry gives failure rather than a missing folder.
  WriteFile(blocked, "");
  ::setenv("XDG_CONFIG_HOME", blocked.c_str(), 1);
  EXPECT_FALSE(RegistryUpdater(complete.string()).IsValid());
  EXPECT_EQ(UpdateRegistry(complete.string()), kActionFailure);
}

}  // namespace
