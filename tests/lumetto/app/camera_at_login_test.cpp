// The tray's "Start the camera at login" over a stand-in systemctl on PATH
// that keeps the unit's state in a file and notes every call: the mark
// follows what systemd says, a click enables or disables the unit, a
// refusal is reported and leaves the mark as it was, and without a usable
// systemctl the item cannot be chosen.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <fstream>
#include <sstream>

#include "app_test_env.h"
#include "lumetto_app/camera_at_login.h"

namespace {

using namespace app_test;
using lumetto::CameraAtLogin;

class CameraAtLoginTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    old_path_ = qgetenv("PATH");
    fs::create_directories(dir_ / "bin");
  }
  void TearDown() override {
    qputenv("PATH", old_path_);
    AppTest::TearDown();
  }
  // A systemctl answering is-enabled with the state file, and enable/disable
  // by writing it, or refusing when refuse is set.
  void StandIn(const std::string& state, bool refuse = false) {
    Write(dir_ / "state", state);
    const fs::path script = dir_ / "bin" / "systemctl";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo \"$@\" >> '" << (dir_ / "calls").string() << "'\n"
                          << "state='" << (dir_ / "state").string() << "'\n"
                          << "case \"$2\" in\n"
                          << "  is-enabled) cat \"$state\"; [ \"$(cat \"$state\")\" = enabled ] ;;\n"
                          << (refuse ? "  *) echo 'Failed to enable unit: Access denied' >&2; exit 1 ;;\n"
                                     : "  enable) echo enabled > \"$state\" ;;\n"
                                       "  disable) echo disabled > \"$state\" ;;\n")
                          << "esac\n";
    fs::permissions(script, fs::perms::owner_all);
    qputenv("PATH", QByteArray((dir_ / "bin").string().c_str()) + ":/usr/bin:/bin");
  }
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text << "\n"; }
  std::string Calls() {
    std::ifstream in(dir_ / "calls");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  QByteArray old_path_;
  QMenu menu_;
  QStringList errors_;
};

TEST_F(CameraAtLoginTest, TheMarkFollowsTheUnitAndAClickEnablesOrDisablesIt) {
  StandIn("disabled");
  QObject owner;
  CameraAtLogin login(menu_, &owner, [this](const QString& why) { errors_ << why; });
  QAction& item = login.Item();
  EXPECT_EQ(item.text(), QStringLiteral("Start the camera at login"));
  EXPECT_EQ(menu_.actions().back(), &item);
  ASSERT_TRUE(WaitFor([&] { return item.isEnabled(); }));
  EXPECT_FALSE(item.isChecked());

  item.trigger();
  ASSERT_TRUE(WaitFor([&] { return item.isEnabled(); }));
  EXPECT_TRUE(item.isChecked());
  item.trigger();
  ASSERT_TRUE(WaitFor([&] { return item.isEnabled(); }));
  EXPECT_FALSE(item.isChecked());
  EXPECT_EQ(Calls(),
            "--user is-enabled lumetto-vcam.service\n--user enable lumetto-vcam.service\n"
            "--user is-enabled lumetto-vcam.service\n--user disable lumetto-vcam.service\n"
            "--user is-enabled lumetto-vcam.service\n");
  EXPECT_TRUE(errors_.isEmpty());

  // Enabled from a terminal meanwhile: the menu shows it when it opens.
  Write(dir_ / "state", "enabled");
  emit menu_.aboutToShow();
  EXPECT_TRUE(WaitFor([&] { return item.isChecked(); }));
}

TEST_F(CameraAtLoginTest, ARefusalIsToldAndTheMarkStaysAsSystemdHasIt) {
  StandIn("disabled", true);
  QObject owner;
  CameraAtLogin login(menu_, &owner, [this](const QString& why) { errors_ << why; });
  QAction& item = login.Item();
  ASSERT_TRUE(WaitFor([&] { return item.isEnabled(); }));
  item.trigger();
  ASSERT_TRUE(WaitFor([&] { return !errors_.isEmpty() && item.isEnabled(); }));
  EXPECT_EQ(errors_, QStringList{QStringLiteral("Failed to enable unit: Access denied")});
  EXPECT_FALSE(item.isChecked());
}

TEST_F(CameraAtLoginTest, WithoutTheUnitOrSystemctlTheItemCannotBeChosenAndGoesWithItsOwner) {
  StandIn("disabled");
  auto owner = std::make_unique<QObject>();
  auto* login = new CameraAtLogin(menu_, owner.get(), [](const QString&) {});
  QAction& item = login->Item();
  for (const char* state : {"not-found", "static", "masked", "no systemctl"}) {
    ASSERT_TRUE(WaitFor([&] { return item.isEnabled(); })) << state;
    if (std::string(state) == "no systemctl") qputenv("PATH", QByteArray((dir_ / "empty").string().c_str()));
    else Write(dir_ / "state", state);
    emit menu_.aboutToShow();
    EXPECT_TRUE(WaitFor([&] { return !item.isEnabled(); })) << state;
    EXPECT_FALSE(item.isChecked()) << state;
    StandIn("disabled");
    emit menu_.aboutToShow();
  }
  const auto before = menu_.actions().size();
  owner.reset();
  EXPECT_EQ(menu_.actions().size(), before - 2) << "the item and its separator leave with their window";
}

}  // namespace
