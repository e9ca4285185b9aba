// The shell window: the borderless, skin-shaped main window with the
// preview in its middle, the effect switches, the reset-background
// countdown, the mode pair, the menu strip, the side pane that slides out on
// the left or the right, and the tray icon. Every change of the picture goes
// to the camera through the previewer's property setter; without one the
// switches, mode buttons, pane buttons and pane pages do nothing.
#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "lumetto/framework/skinned_window.h"
#include "lumetto/framework/tray_backend.h"
#include "lumetto_app/shell_window.h"

namespace lumetto {

class CameraAtLogin;
class SidePane;
class SkinLibrary;
class SkinnedButton;
class SkinnedMenuItem;
class SkinnedStaticControl;
class SkinnedSwitchButton;
class SoundPlayer;
class TrayNotifyIcon;

class MainWindow final : public SkinnedWindow, public ShellWindow {
  Q_OBJECT
 public:
  // Shapes: panes closed, left pane open, right pane open.
  static constexpr unsigned kShapeClosed = 117, kShapeLeft = 171, kShapeRight = 173;
  static constexpr int kBodyWidth = 434;
  enum Pane { kNoPane = 0, kLeftPane = 1, kRightPane = 2 };
  // The countdown's one-shot timers.
  static constexpr int kFirstCountdownTimer = 1002, kLastCountdownTimer = 1006;

  // tray: the notification area to use; null for the application's own icon
  // (or the desktop's area when the application has none).
  MainWindow(APP_CFG::Application& application, SkinLibrary& library, bool minimized,
             std::unique_ptr<TrayBackend> tray = nullptr);
  ~MainWindow() override;

  bool Create(const std::u16string& command_line) override;
  void Show(bool minimized) override;
  QWidget* Widget() override { return this; }
  Previewer& Preview() override { return *preview_; }
  void Activate() override;

  // A command of the window's controls, menus, keys or tray menu; false when
  // it is not one of the window's.
  bool DoCommand(unsigned command);
  // Reads the switches, the mode and the active skin from the camera.
  void RefreshFromCamera();
  // What a countdown timer does when it fires.
  void CountdownTick(int identifier);
  // The countdown timers waiting to fire.
  std::vector<int> PendingCountdown() const;

  int OpenPane() const { return pane_; }
  bool IsMinimizedToTray() const { return minimized_; }
  bool HasTray() const { return has_tray_; }
  unsigned Shape() const { return shape_; }
  SidePane& Pane() const { return *side_pane_; }
  TrayNotifyIcon& Tray() const { return *tray_; }
  // Null without a tray menu.
  CameraAtLogin* StartAtLogin() const { return camera_at_login_; }
  // The control of a command (switches, radios, buttons, menu items); for
  // the mode pair the radio button.
  QWidget* Control(unsigned command) const;
  SkinnedSwitchButton* Switch(unsigned command) const;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void CreateControls();
  void CreateTray();
  void SetShape(unsigned shape);
  void MinimizeToTray();
  void RestoreFromTray();
  void ShowTrayState();
  void ToggleEffect(unsigned command, uint32_t property);
  void ResetBackground();
  void ChangeMode(unsigned command);
  void SetMode(int mode);
  void TogglePane(int side);
  void OpenSidePane(int side);
  void CloseSidePane();
  void ShowPage(int page);
  void Leave();
  void Play(const char* sound);
  void SetMenuItemChecked(unsigned command, bool checked);
  void SetMenuItemEnabled(unsigned command, bool enabled);

  SkinLibrary& library_;
  bool minimized_;
  bool has_tray_ = false;
  bool leaving_ = false;
  int pane_ = kNoPane;
  unsigned shape_ = kShapeClosed;
  std::unique_ptr<TrayNotifyIcon> own_tray_;
  TrayNotifyIcon* tray_ = nullptr;
  std::unique_ptr<SoundPlayer> sounds_;
  Previewer* preview_ = nullptr;
  SidePane* side_pane_ = nullptr;
  CameraAtLogin* camera_at_login_ = nullptr;
  std::map<unsigned, QWidget*> controls_;
  std::vector<QWidget*> mode_labels_;
  std::map<int, int> countdown_;  // the toolkit's timer id to the countdown's identifier
};

}  // namespace lumetto
