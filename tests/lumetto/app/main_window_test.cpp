// The shell window through its real widgets, linked to the camera's own link
// classes in this process, so every property it sets lands in the camera's
// store: the countdown pressed twice, the mode pair, the tray state when
// started minimised and without a tray, the panes with their shapes and
// Escape, leaving with No and Yes, the skin list and the settings page.
#include "lumetto_app/main_window.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>

#include "app_test_env.h"
#include "lumetto/config_schema.h"
#include "lumetto/framework/menu_builder.h"
#include "lumetto/framework/skinned_slider.h"
#include "lumetto/framework/skinned_switch_button.h"
#include "lumetto/framework/tray_notify_icon.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/camera_at_login.h"
#include "lumetto_app/desktop_parts.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/reset_background_notice.h"
#include "lumetto_app/settings_page.h"
#include "lumetto_app/shell_messages.h"
#include "lumetto_app/side_pane.h"
#include "lumetto_app/side_pane_commands.h"
#include "lumetto_app/ui_text.h"
#include "lumetto_skins/skin_library.h"
#include "platform/utf.h"

namespace {

using namespace app_test;
using namespace lumetto;

// A notification area that is there, or not, and shows nothing.
struct FakeTray final : TrayBackend {
  // IsAvailable reports the constructor's flag; every other call does nothing and Geometry is an
  // empty rect, so the window's tray logic runs with or without a notification area.
  explicit FakeTray(bool available) : available(available) {}
  bool IsAvailable() const override { return available; }
  void SetIcon(const QIcon&) override {}
  void SetToolTip(const QString&) override {}
  void SetContextMenu(QMenu*) override {}
  void SetVisible(bool) override {}
  void ShowMessage(const QString&, const QString&, BalloonIcon, const QIcon&, int) override {}
  QRect Geometry() const override { return {}; }
  bool available;
};

// Answers each question box with the given button and keeps its text.
class Answer {
 public:
  // A repeating 20 ms timer polls the active modal widget; when it is a QMessageBox its text is
  // kept and the given button pressed, or the box is closed with done(0) if it has no such button.
  // It keeps answering every box until the Answer is destroyed, so a scope around it limits which
  // boxes it takes.
  explicit Answer(QMessageBox::StandardButton button) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts << box->text();
      if (QAbstractButton* b = box->button(button)) b->click();
      else box->done(0);
    });
    timer_.start(20);
  }
  QStringList texts;

 private:
  QTimer timer_;
};

class ShellWindowTest : public AppTest {
 protected:
  // The configuration file lives in the test directory, the start defaults written into it name a
  // skins directory, and the library is opened from the shipped skins. The reset notice is
  // switched off in the user store, so a countdown never waits on a modal box.
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(application_->SetConfigurationFile(nullptr, (dir_ / "lumetto.cfg").wstring().c_str()));
    const std::wstring skins = WriteStartDefaults(application_->GetConfigurationFile(), (dir_ / "skins").wstring());
    parts_ = std::make_unique<LumettoParts>(fs::path(LUMETTO_SHIPPED_SKINS_DIR).wstring());
    ASSERT_TRUE(parts_->OpenSkinLibrary(*application_, skins));
    // The countdown starts without its notice.
    platform::KeyStore user;
    user.CreateKey(kSettingsKey);
    user.Write(kSettingsKey, kShowResetNoticeValue, platform::RegValue::Dword(0));
  }
  // The window goes first, since it was built on the library from parts_ and is linked to camera_;
  // the camera side goes next and the parts last.
  void TearDown() override {
    window_.reset();
    camera_.reset();
    parts_.reset();
    AppTest::TearDown();
  }
  // The window linked to the camera side, shown and running.
  MainWindow& Linked(bool minimized = false, std::unique_ptr<TrayBackend> tray = nullptr) {
    // camera_ is replaced before window_, so a caller making a second window resets window_ first,
    // letting the old window end while its camera side still exists. Joined() being 1 confirms the
    // handshake.
    camera_ = std::make_unique<CameraSide>(dir_);
    window_ = std::make_unique<MainWindow>(*application_, *parts_->Library(), minimized, std::move(tray));
    EXPECT_TRUE(window_->Create(camera_->Launch()));
    window_->Show(minimized);
    EXPECT_TRUE(window_->Preview().Start());
    EXPECT_EQ(camera_->Joined(), 1);
    return *window_;
  }
  std::optional<platform::RegValue> Stored(const char* name) { return camera_->Stored(name); }
  // A missing property gives 0xFFFFFFFF, which no expected value uses; byte-typed values are
  // widened to 32 bits.
  uint32_t StoredNumber(const char* name) {
    const auto value = Stored(name);
    if (!value) return 0xFFFFFFFF;
    return value->type == platform::ValueType::kByte ? value->byte : value->dword;
  }
  QString Caption(unsigned command) { return window_->Switch(command)->Look().Caption(); }
  void Key(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
  }

  std::unique_ptr<LumettoParts> parts_;
  std::unique_ptr<CameraSide> camera_;
  std::unique_ptr<MainWindow> window_;
};

// The five entries PendingCountdown holds right after a countdown starts; the list is empty again
// once the countdown has finished.
const std::vector<int> kAllTimers = {1002, 1003, 1004, 1005, 1006};

// A first press turns the switch on, shows 4 and disables the tray's reset item; a second press
// while the countdown is pending leaves the list as it was. The wait lambda records each new
// caption, giving 4, 3, 2, 1, 0 and then an empty caption, and the camera resets its background
// exactly once.
TEST_F(ShellWindowTest, TheCountdownPressedTwiceRunsOnceAndLearnsTheBackgroundOnce) {
  MainWindow& window = Linked();
  ASSERT_TRUE(window.DoCommand(kResetSwitch));
  EXPECT_EQ(window.PendingCountdown(), kAllTimers);
  EXPECT_TRUE(window.Switch(kResetSwitch)->IsOn());
  EXPECT_EQ(Caption(kResetSwitch), "4");
  EXPECT_FALSE(FindCommand(window.Tray().GetMenu(), kResetSwitch)->isEnabled());

  window.DoCommand(kResetSwitch);
  EXPECT_EQ(window.PendingCountdown(), kAllTimers) << "a second press starts nothing";

  QStringList seen{Caption(kResetSwitch)};
  ASSERT_TRUE(WaitFor([&] {
    if (seen.last() != Caption(kResetSwitch)) seen << Caption(kResetSwitch);
    return window.PendingCountdown().empty();
  }));
  EXPECT_EQ(seen, (QStringList{"4", "3", "2", "1", "0", ""}));
  EXPECT_FALSE(window.Switch(kResetSwitch)->IsOn());
  EXPECT_TRUE(FindCommand(window.Tray().GetMenu(), kResetSwitch)->isEnabled());
  EXPECT_EQ(camera_->BackgroundResets(), 1);
}

// Choosing the mode already on changes nothing. Still stores LockBackground 1 and ScreenMode 0,
// starts no countdown and leaves the sliders free; Moving stores 0 and 1, starts a countdown,
// forces NewFrameAdmix to 0 and ForgetTime to 100000, and disables those two sliders.
TEST_F(ShellWindowTest, MovingBackgroundStartsACountdownAndLocksTheSlidersStillBackgroundDoesNot) {
  MainWindow& window = Linked();
  SettingsPage& settings = window.Pane().Settings();
  ASSERT_TRUE(window.Switch(kModeMoving)->IsOn()) << "mode 1 is the camera's default";
  window.DoCommand(kModeMoving);
  EXPECT_TRUE(window.PendingCountdown().empty()) << "the mode already chosen stays as it is";

  window.DoCommand(kModeStill);
  EXPECT_TRUE(window.Switch(kModeStill)->IsOn());
  EXPECT_FALSE(window.Switch(kModeMoving)->IsOn());
  EXPECT_EQ(StoredNumber("LockBackground"), 1u);
  EXPECT_EQ(StoredNumber("ScreenMode"), 0u);
  EXPECT_TRUE(window.PendingCountdown().empty());
  EXPECT_TRUE(settings.Slider(kNewFrameAdmix)->isEnabled());
  settings.Slider(kNewFrameAdmix)->setValue(7);
  EXPECT_EQ(StoredNumber("NewFrameAdmix"), 7u) << "a slider sends its value at once";

  window.DoCommand(kModeMoving);
  EXPECT_TRUE(window.Switch(kModeMoving)->IsOn());
  EXPECT_EQ(StoredNumber("LockBackground"), 0u);
  EXPECT_EQ(StoredNumber("ScreenMode"), 1u);
  EXPECT_EQ(window.PendingCountdown(), kAllTimers);
  EXPECT_EQ(StoredNumber("NewFrameAdmix"), 0u);
  EXPECT_EQ(StoredNumber("ForgetTime"), 100000u);
  EXPECT_FALSE(settings.Slider(kNewFrameAdmix)->isEnabled());
  EXPECT_FALSE(settings.Slider(kForgetTime)->isEnabled());

  // Defaults leave the locked pair alone in mode 1 and send the others.
  settings.Slider(kPixelDifferenceThreshold)->setValue(50);
  // In moving mode Defaults keep the forced pair at 0 and 100000 and send the others, so
  // PixelDifferenceThreshold goes from 50 back to 24 and MinimalObjectArea is sent as 4.
  window.DoCommand(kSettingsDefaults);
  EXPECT_EQ(StoredNumber("NewFrameAdmix"), 0u);
  EXPECT_EQ(StoredNumber("ForgetTime"), 100000u);
  EXPECT_EQ(StoredNumber("PixelDifferenceThreshold"), 24u);
  EXPECT_EQ(StoredNumber("MinimalObjectArea"), 4u);
}

// Each press flips the switch, stores 1 if it was off and 0 if it was on, and the tray menu's
// check mark follows.
TEST_F(ShellWindowTest, EffectSwitchesSendTheirPropertiesAndCheckTheTrayMenu) {
  MainWindow& window = Linked();
  for (auto [command, name] :
       {std::pair{kApplySkinsSwitch, "ApplySkins"}, std::pair{kTransmitSwitch, "TransmitImage"}}) {
    const bool was = window.Switch(command)->IsOn();
    window.DoCommand(command);
    EXPECT_EQ(window.Switch(command)->IsOn(), !was) << name;
    EXPECT_EQ(StoredNumber(name), was ? 0u : 1u) << name;
    EXPECT_EQ(FindCommand(window.Tray().GetMenu(), command)->isChecked(), !was) << name;
  }
}

// Started minimised with a tray, the window is hidden, the tray's default item is Restore with
// by_position coming back 0, Minimize is disabled and the login item is the menu's last action.
// Activate makes Minimize the default and shows the window.
TEST_F(ShellWindowTest, StartedMinimisedTheTrayOffersRestoreAndWithoutATrayTheTaskbarHoldsTheWindow) {
  MainWindow& window = Linked(true, std::make_unique<FakeTray>(true));
  unsigned item = 0;
  int by_position = 1;
  window.Tray().GetDefaultMenuItem(item, by_position);
  EXPECT_EQ(item, unsigned(kRestore));
  EXPECT_EQ(by_position, 0);
  EXPECT_TRUE(FindCommand(window.Tray().GetMenu(), kRestore)->isEnabled());
  EXPECT_FALSE(FindCommand(window.Tray().GetMenu(), kMinimizeMenu)->isEnabled());
  ASSERT_NE(window.StartAtLogin(), nullptr);
  EXPECT_EQ(window.Tray().GetMenu()->actions().back(), &window.StartAtLogin()->Item());
  EXPECT_TRUE(window.isHidden()) << "in the tray, not on the screen";

  window.Activate();
  window.Tray().GetDefaultMenuItem(item, by_position);
  EXPECT_EQ(item, unsigned(kMinimizeMenu));
  EXPECT_FALSE(window.IsMinimizedToTray());
  EXPECT_TRUE(WaitFor([&] { return window.isVisible(); }));

  // The first window ends before Linked builds a new camera side. With no tray, minimising still
  // sets IsMinimizedToTray, but the window stays visible and minimised so it can be reached from
  // the taskbar.
  window_.reset();
  MainWindow& bare = Linked(false, std::make_unique<FakeTray>(false));
  EXPECT_FALSE(bare.HasTray());
  bare.DoCommand(kMinimize);
  EXPECT_TRUE(bare.IsMinimizedToTray());
  EXPECT_TRUE(bare.isVisible()) << "without a tray the window stays reachable";
  EXPECT_TRUE(bare.isMinimized());
}

// The window is moved to a known place so geometries compare exactly. The left pane grows the
// window to the left, keeps the right edge and shifts the preview right by the growth; the right
// pane keeps the left edge. The pane sits at (16, 66) or (431, 66), and the other side's tab is
// hidden while a pane is open.
TEST_F(ShellWindowTest, PanesOpenLeftOrRightWithTheirShapesAndEscapeClosesThem) {
  MainWindow& window = Linked();
  window.move(400, 30);
  const QRect closed = window.geometry();
  QWidget* preview = &window.Preview();
  const QPoint previewAt = preview->pos();

  Key(&window, Qt::Key_Escape);
  EXPECT_EQ(window.OpenPane(), MainWindow::kNoPane);
  EXPECT_EQ(window.geometry(), closed) << "Escape with no pane does nothing";

  window.DoCommand(kLeftTab);
  EXPECT_EQ(window.OpenPane(), MainWindow::kLeftPane);
  EXPECT_EQ(window.Shape(), MainWindow::kShapeLeft);
  EXPECT_EQ(window.geometry().right(), closed.right()) << "the left pane keeps the right side";
  const int grown = window.width() - closed.width();
  EXPECT_GT(grown, 0);
  EXPECT_EQ(preview->pos(), previewAt + QPoint(grown, 0)) << "the controls move with the body";
  EXPECT_EQ(window.Pane().pos(), QPoint(16, 66));
  EXPECT_TRUE(window.Pane().isVisible());
  EXPECT_TRUE(window.Control(kRightTab)->isHidden());
  EXPECT_TRUE(window.Switch(kLeftTab)->IsOn());

  window.DoCommand(kRightRail);
  EXPECT_EQ(window.OpenPane(), MainWindow::kRightPane) << "the left pane closes and the right one opens";
  EXPECT_EQ(window.Shape(), MainWindow::kShapeRight);
  EXPECT_EQ(window.geometry().left(), closed.left()) << "the right pane keeps the left side";
  EXPECT_EQ(preview->pos(), previewAt);
  EXPECT_EQ(window.Pane().pos(), QPoint(431, 66));
  EXPECT_TRUE(window.Control(kLeftTab)->isHidden());

  Key(&window, Qt::Key_Escape);
  EXPECT_EQ(window.OpenPane(), MainWindow::kNoPane);
  EXPECT_EQ(window.geometry(), closed);
  EXPECT_FALSE(window.Pane().isVisible());
  EXPECT_FALSE(window.Control(kLeftTab)->isHidden());

  // The pages: Settings opens a pane on its page, F6's command goes round.
  window.DoCommand(kSettingsPage);
  EXPECT_NE(window.OpenPane(), MainWindow::kNoPane);
  EXPECT_EQ(window.Pane().currentIndex(), SidePane::kSettingsPage);
  window.DoCommand(kNextPage);
  window.DoCommand(kNextPage);
  EXPECT_EQ(window.Pane().currentIndex(), SidePane::kSkinsPage);
}

// A parameter string without a blank is refused, so the preview has no setter: the four pane
// buttons are hidden, and every command still returns true but opens no pane, starts no countdown
// and leaves the still switch off.
TEST_F(ShellWindowTest, WithoutASetterThePaneButtonsAreHiddenAndTheEffectsDoNothing) {
  window_ = std::make_unique<MainWindow>(*application_, *parts_->Library(), false);
  ASSERT_TRUE(window_->Create(u"no-blank-so-refused"));
  ASSERT_EQ(window_->Preview().Setter(), nullptr);
  for (unsigned command : {kLeftTab, kLeftRail, kRightTab, kRightRail})
    EXPECT_TRUE(window_->Control(command)->isHidden()) << command;
  for (unsigned command : {kLeftTab, kSkinsPage, kResetSwitch, kModeStill, kApplySkinsSwitch}) {
    EXPECT_TRUE(window_->DoCommand(command));
    EXPECT_EQ(window_->OpenPane(), MainWindow::kNoPane);
  }
  EXPECT_TRUE(window_->PendingCountdown().empty());
  EXPECT_FALSE(window_->Switch(kModeStill)->IsOn());
}

// X is set to 7 first so that No can be shown to leave the configuration untouched while the link
// and camera stay active. After minimising, Yes writes the frame's position and the minimised
// state and ends the link.
TEST_F(ShellWindowTest, LeavingAsksAndOnYesWritesPositionAndTrayStateBeforeQuitting) {
  MainWindow& window = Linked(false, std::make_unique<FakeTray>(true));
  window.move(123, 45);
  APP_CFG::IniFile& config = application_->GetConfigurationFile();
  config.WriteInt(config::kGeneral, config::kX, 7);
  {
    Answer no(QMessageBox::No);
    window.DoCommand(kLeave);
    EXPECT_EQ(no.texts, QStringList{UiText(*application_, 265)});
  }
  EXPECT_EQ(config.GetInt(config::kGeneral, config::kX, 0), 7) << "No leaves everything as it was";
  EXPECT_TRUE(window.Preview().IsLinked());
  EXPECT_TRUE(camera_->IsActive());

  window.DoCommand(kMinimize);
  Answer yes(QMessageBox::Yes);
  window.DoCommand(kLeaveMenu);
  EXPECT_EQ(yes.texts.size(), 1);
  EXPECT_EQ(config.GetInt(config::kGeneral, config::kX, 0), window.frameGeometry().left());
  EXPECT_EQ(config.GetInt(config::kGeneral, config::kY, 0), window.frameGeometry().top());
  EXPECT_EQ(config.GetBool(config::kGeneral, config::kWindowMinimized, 0), 1);
  EXPECT_EQ(window.Preview().Setter(), nullptr) << "the link is ended";
  // Told to stop, the camera ends the link after its next frame.
  camera_->SendFrame(TwoColourFrame(0, 0));
  EXPECT_FALSE(camera_->IsActive());
  // The loop ends with 0 and the window closes (the loop would stop at -1 if nothing ended it).
  QTimer::singleShot(20000, [] { QCoreApplication::exit(-1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(window.isVisible());
}

// Activating row 1 sends its six layer paths under the names listed; SelectMatching marks the row
// whose paths match; activating the active row again clears all six to empty strings and leaves
// ActiveRow at -1.
TEST_F(ShellWindowTest, TheSkinListSendsTheLayersOfTheActiveSkinAndItsKeysReachThePane) {
  MainWindow& window = Linked();
  SkinList& list = window.Pane().List();
  SkinLibrary& library = *parts_->Library();
  ASSERT_GE(library.GetCount(), 2u) << "the shipped skins are copied on the first start";
  ASSERT_EQ(list.count(), int(library.GetCount()));

  const LayerPaths second = LayerPathsOf(&library.GetAt(1));
  ASSERT_TRUE(list.Activate(1));
  EXPECT_EQ(list.ActiveRow(), 1);
  const char* names[] = {"BackgroundMovie", "BackgroundImage", "ForegroundMovie",
                         "ForegroundImage", "SkinMovie",       "SkinImage"};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Stored(names[i])->text, second[i]) << names[i];

  // Read back from the camera, the same skin is marked.
  list.Activate(0);
  list.SelectMatching(second);
  EXPECT_EQ(list.ActiveRow(), 1);
  ASSERT_TRUE(list.Activate(1));
  EXPECT_EQ(list.ActiveRow(), -1) << "activating the active skin leaves none";
  for (const char* name : names) EXPECT_EQ(Stored(name)->text, u"") << name;

  // Delete with nothing selected warns; with a selection it asks, and No keeps the skin.
  window.DoCommand(kSkinsPage);
  list.setCurrentRow(-1);
  list.clearSelection();
  {
    BoxWatcher boxes;
    Key(&list, Qt::Key_Delete);
    EXPECT_TRUE(WaitFor([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.texts, QStringList{UiText(*application_, 225)});
  }
  list.setCurrentRow(0);
  Answer no(QMessageBox::No);
  Key(&list, Qt::Key_Delete);
  EXPECT_TRUE(WaitFor([&] { return !no.texts.isEmpty(); }));
  EXPECT_EQ(no.texts, QStringList{UiText(*application_, 202)});
  EXPECT_EQ(list.count(), int(library.GetCount()));
}

// After OnLinkClosed the preview is no longer linked but still running, now in local mode.
TEST_F(ShellWindowTest, LinkClosedBringsTheLocalPreviewBack) {
  MainWindow& window = Linked();
  ShellMessages messages(window, window.Preview());
  messages.OnLinkClosed();
  EXPECT_FALSE(window.Preview().IsLinked());
  EXPECT_TRUE(window.Preview().IsRunning());
}

}  // namespace
