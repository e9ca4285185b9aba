/*
 * Implements the shell window: a skinned, shaped window with buttons, switches, a menu strip, a
 * preview, a hidden side pane and a tray icon, all driven by command ids. Clicks, accelerators and
 * CommandEvents end in DoCommand. It handles window-level commands itself, lets the side pane take
 * its own, and passes camera controls on only while the previewer has a property setter.
 * RefreshFromCamera copies the camera's switches, mode and layer paths into the controls after
 * creation and after each camera choice. Opening a side pane swaps the window shape, and the
 * background reset runs as one-shot timers tracked in countdown_.
 */
#include "lumetto_app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <array>

#include "corekit/application.h"
#include "graphkit/property_setter.h"
#include "lumetto/config_schema.h"
#include "lumetto/framework/about_window.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/desktop_opener.h"
#include "lumetto/framework/menu_builder.h"
#include "lumetto/framework/resource_pictures.h"
#include "lumetto/framework/skinned_menu_item.h"
#include "lumetto/framework/skinned_static_control.h"
#include "lumetto/framework/skinned_switch_button.h"
#include "lumetto/framework/sound_player.h"
#include "lumetto/framework/tray_animation.h"
#include "lumetto/framework/tray_notify_icon.h"
#include "lumetto/settings_ids.h"
#include "lumetto_app/accelerators.h"
#include "lumetto_app/camera_at_login.h"
#include "lumetto_app/choose_camera_dialog.h"
#include "lumetto_app/error_box.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/reset_background_notice.h"
#include "lumetto_app/side_pane.h"
#include "lumetto_app/side_pane_commands.h"
#include "lumetto_app/ui_text.h"

namespace lumetto {

namespace {

constexpr uint32_t kShapeColour = 0x858585;
constexpr uint32_t kTextColour = 0xFFFFFF, kHotTextColour = 0xF3F44A;
constexpr int kPaneLeftX = 16, kPaneRightX = 431, kPaneY = 66;
constexpr int kPreviewX = 51, kPreviewY = 55;
constexpr int kMenuY = 29, kMenuFirstX = 40;
// Resource and string ids passed to UiText, LoadResourceIcon and the tray icon.
constexpr unsigned kTrayId = 104, kTrayIcon = 102, kTrayCallback = 1124, kTextTip = 124, kTextBalloon = 107,
                   kTextBalloonTitle = 106, kTextLeave = 265, kHelpAddress = 282, kHelpLinkAddress = 223;

// One control: its command id, its picture id and its position in window pixels.
struct Placed {
  unsigned command, image;
  int x, y;
};
// Drawn in this order, so the pane tabs lie over their rails.
constexpr Placed kButtons[] = {{kLeave, 127, 387, 16},
                               {kMinimize, 132, 362, 16},
                               {kRightRail, 163, 417, 53},
                               {kLeftRail, 162, 0, 53},
                               {kHelpLink, 176, 51, 466}};
// The two mode radios share picture 150. Their captions are drawn by the separate items in
// kModeTexts beside them.
constexpr Placed kSwitches[] = {{kApplySkinsSwitch, 133, 34, 381},
                                {kTransmitSwitch, 136, 263, 381},
                                {kResetSwitch, 139, 167, 358},
                                {kModeMoving, 150, 73, 310},
                                {kModeStill, 150, 237, 310},
                                {kRightTab, 156, 397, 51},
                                {kLeftTab, 154, 0, 51}};
// Laid left to right from kMenuFirstX, each item starting where the previous one ends.
constexpr unsigned kMenuStrip[] = {kChooseCamera, kSkinsPage, kSettingsPage, kHelp, kAbout};
// Only the command and position are used; the picture id is 0.
constexpr Placed kModeTexts[] = {{kModeMoving, 0, 97, 312}, {kModeStill, 0, 261, 312}};

bool IsWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

MainWindow::MainWindow(APP_CFG::Application& application, SkinLibrary& library, bool minimized,
                       std::unique_ptr<TrayBackend> tray)
    : SkinnedWindow(application), library_(library), minimized_(minimized) {
  setObjectName(QStringLiteral("shell"));
  setWindowTitle(UiText(application, kTextTitle));
  // Wayland shapes nothing: the window is translucent where its picture is.
  if (IsWayland()) setAttribute(Qt::WA_TranslucentBackground, true);
  // An injected backend always gets an icon of its own. Otherwise the application's icon is reused
  // when it is a TrayNotifyIcon; dynamic_cast gives null if it is not.
  if (!tray && application.HasTrayIcon()) tray_ = dynamic_cast<TrayNotifyIcon*>(&application.GetTrayIcon());
  if (!tray_) {
    own_tray_ = std::make_unique<TrayNotifyIcon>(application.GetResources(), std::move(tray));
    tray_ = own_tray_.get();
  }
  // Sounds are looked for in share/lumetto next to the executable's parent directory.
  const QString data = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/lumetto");
  sounds_ = std::make_unique<SoundPlayer>(data.toStdString());
}

MainWindow::~MainWindow() {
  if (tray_) tray_->RemoveIcon();
}

bool MainWindow::Create(const std::u16string& command_line) {
  Look().SetFillColour(kStateNormal, kShapeColour);
  SetShape(kShapeClosed);
  CreateControls();
  APP_CFG::IniFile& config = GetApplication().GetConfigurationFile();
  // The saved position, or 0,0 when none is stored.
  move(config.GetInt(config::kGeneral, config::kX, 0), config.GetInt(config::kGeneral, config::kY, 0));
  preview_ = new Previewer(GetApplication(), this);
  preview_->setObjectName(QStringLiteral("preview"));
  preview_->move(kPreviewX, kPreviewY);
  preview_->Begin(command_line, false);
  side_pane_ = new SidePane(GetApplication(), library_, this);
  // The pane stays hidden until a tab, rail or page command opens it.
  side_pane_->hide();
  InstallAccelerators(GetApplication(), kShellAccelerators, this, [this](unsigned command) { DoCommand(command); });
  CreateTray();
  // Runs last because it needs side_pane_ and the tray menu to exist.
  RefreshFromCamera();
  return true;
}

void MainWindow::CreateControls() {
  APP_CFG::Application& app = GetApplication();
  for (const Placed& p : kButtons) {
    auto* button = new SkinnedButton(app, this);
    button->Look().LoadStateImages(p.image, false);
    button->Create(this, p.image, p.x, p.y, p.command);
    button->Look().SetTextColour(kStateNormal, kTextColour);
    controls_[p.command] = button;
  }
  for (const Placed& p : kSwitches) {
    auto* button = new SkinnedSwitchButton(app, this);
    button->Look().LoadStateImages(p.image, true);
    button->Create(this, p.image, p.x, p.y, p.command);
    button->Look().SetTextColour(kStateNormal, kTextColour);
    const bool pill = p.command == kApplySkinsSwitch || p.command == kTransmitSwitch;
    // Clear of the light at the pill's left.
    if (pill) button->Look().SetCaptionOffset(QPoint(8, 0));
    // The mode radios (150) and the pane tabs (154, 156) show no caption of their own.
    if (p.image == 150 || p.image == 154 || p.image == 156) button->SetCaptionShown(false);
    controls_[p.command] = button;
  }
  // kHelpLink comes from kButtons, so it is a SkinnedButton.
  static_cast<SkinnedButton*>(Control(kHelpLink))->Look().SetCaptionOffset(QPoint(8, 0));
  // The countdown's digits stand on the disc; its name is its tooltip.
  Switch(kResetSwitch)->SetCaption(QString());
  auto* title = new SkinnedStaticControl(app, this);
  title->Look().SetFillColour(kStateNormal, 0xFFFFFF);
  title->Look().SetTextColour(kStateNormal, 0xF3F44A);
  title->Create(this, 278, 60, 0, kTitleLabel);
  controls_[kTitleLabel] = title;

  int x = kMenuFirstX;
  for (unsigned command : kMenuStrip) {
    auto* item = new SkinnedMenuItem(app, this);
    item->Look().SetTextColour(kStateNormal, kTextColour);
    for (int state : {kStatePressed, kStateFocused}) item->Look().SetTextColour(state, kHotTextColour);
    item->Create(this, x, kMenuY, command);
    // Menu items are placed by their real width after Create, so captions of any length line up.
    x += item->width();
    controls_[command] = item;
  }
  for (const Placed& p : kModeTexts) {
    auto* item = new SkinnedMenuItem(app, this);
    item->Look().SetTextColour(kStateNormal, kTextColour);
    for (int state : {kStatePressed, kStateFocused}) item->Look().SetTextColour(state, kHotTextColour);
    item->Create(this, p.x, p.y, p.command);
    item->setObjectName(QStringLiteral("mode text %1").arg(p.command));
    // Mode labels are kept out of controls_, so the font and name loop below does not touch them.
    mode_labels_.push_back(item);
  }
  for (auto& [command, control] : controls_) {
    control->setFont(QFont(QString::fromLatin1(kSkinFontFace), kSkinFontPoints));
    control->setObjectName(QStringLiteral("control%1").arg(command));
  }
  // Raised last, so the title and menu items created after the switches cannot cover the radios or
  // tabs.
  Switch(kModeMoving)->raise();
  Switch(kModeStill)->raise();
  Switch(kLeftTab)->raise();
  Switch(kRightTab)->raise();
}

void MainWindow::CreateTray() {
  APP_CFG::Application& app = GetApplication();
  const std::wstring tip = UiText(app, kTextTip).toStdWString();
  const std::wstring text = UiText(app, kTextBalloon).toStdWString();
  const std::wstring title = UiText(app, kTextBalloonTitle).toStdWString();
  const unsigned delay =
      app.GetConfigurationFile().GetUInt(config::kGeneral, config::kBalloonDelay, config::kBalloonDelayDefault);
  // has_tray_ is false when Create returns 0. Minimising then goes to the taskbar instead of the
  // tray.
  has_tray_ = tray_->Create(this, kTrayId, tip.c_str(), text.c_str(), title.c_str(), delay, TrayNotifyIcon::BalloonUser,
                            LoadResourceIcon(app.GetResources(), kTrayIcon), kTrayCallback, 0, 1) != 0;
  // The login option exists only when the tray gives a menu. Its error text is cut to 400
  // characters.
  if (QMenu* menu = tray_->GetMenu())
    camera_at_login_ = new CameraAtLogin(*menu, this, [this](const QString& why) {
      ErrorBox(UiText(GetApplication(), kTextTitle),
               QStringLiteral("The camera's start at login could not be changed:\n") + why.left(400), this);
    });
  ShowTrayState();
}

void MainWindow::ShowTrayState() {
  // Restore is enabled only while minimised, Minimize only while shown, and the default item is
  // whichever is enabled.
  SetMenuItemEnabled(kRestore, minimized_);
  SetMenuItemEnabled(kMinimizeMenu, !minimized_);
  tray_->SetDefaultMenuItem(minimized_ ? kRestore : kMinimizeMenu, 0);
}

void MainWindow::SetMenuItemEnabled(unsigned command, bool enabled) {
  // Does nothing when the tray menu lacks the command.
  if (QAction* action = FindCommand(tray_->GetMenu(), command)) action->setEnabled(enabled);
}

void MainWindow::SetMenuItemChecked(unsigned command, bool checked) {
  if (QAction* action = FindCommand(tray_->GetMenu(), command)) {
    action->setCheckable(true);
    action->setChecked(checked);
  }
}

void MainWindow::Show(bool minimized) {
  minimized_ = minimized;
  ShowTrayState();
  // A minimised window with a tray stays hidden and is reached through the icon.
  if (!minimized) return show();
  // Without a tray the window waits on the taskbar.
  if (!has_tray_) showMinimized();
}

void MainWindow::SetShape(unsigned shape) {
  Look().SetImage(kStateNormal, shape);
  shape_ = shape;
  const QSize size = Look().Size();
  // When the shape picture has no size, the window falls back to kBodyWidth by 500.
  if (!size.isEmpty()) resize(size);
  else resize(kBodyWidth, 500);
  // A translucent window, as on Wayland, gets no mask.
  if (!testAttribute(Qt::WA_TranslucentBackground)) {
    const QRegion region = Look().Shape(kStateNormal);
    if (!region.isEmpty()) setMask(region);
  }
  update();
}

QWidget* MainWindow::Control(unsigned command) const {
  const auto it = controls_.find(command);
  return it == controls_.end() ? nullptr : it->second;
}

SkinnedSwitchButton* MainWindow::Switch(unsigned command) const {
  // Gives null for commands whose control is not a switch.
  return dynamic_cast<SkinnedSwitchButton*>(Control(command));
}

bool MainWindow::event(QEvent* event) {
  if (event->type() == CommandEvent::Type()) return DoCommand(static_cast<CommandEvent*>(event)->Command());
  if (event->type() == TrayCallbackEvent::Type()) {
    // A click on the icon brings the window back; the rest is the icon's.
    const long mouse = static_cast<TrayCallbackEvent*>(event)->MouseMessage();
    // Any other tray message, or a click while the window is shown, is left unhandled.
    if (mouse != kMouseLeftUp || !minimized_) return false;
    RestoreFromTray();
    return true;
  }
  return SkinnedWindow::event(event);
}

bool MainWindow::DoCommand(unsigned command) {
  // The setter is null when the preview has no camera to set properties on.
  APP_DSHOW::IPropertySetter* setter = preview_ ? preview_->Setter() : nullptr;
  switch (command) {
    case kLeave:
    case kLeaveMenu: Leave(); return true;
    case kMinimize:
    case kMinimizeMenu: MinimizeToTray(); return true;
    case kRestore: RestoreFromTray(); return true;
    case kChooseCamera:
      // ChooseCamera refreshes by itself only after restarting a preview that had no setter. The
      // call after it covers a change made through the setter and a cancelled dialog.
      ChooseCamera(GetApplication(), *preview_, this, [this] { RefreshFromCamera(); });
      RefreshFromCamera();
      return true;
    case kHelp: OpenWebAddress(UiText(GetApplication(), kHelpAddress)); return true;
    case kHelpLink: OpenWebAddress(UiText(GetApplication(), kHelpLinkAddress)); return true;
    case kAbout:
    case kAboutMenu: AboutWindow::Open(GetApplication()); return true;
    case kNextPage:
      if (pane_ != kNoPane) side_pane_->NextPage();
      return true;
    default: break;
  }
  // The side pane gets its commands before the camera-bound ones below.
  if (side_pane_ && side_pane_->DoCommand(command)) return true;
  switch (command) {
    case kApplySkinsSwitch:
    case kTransmitSwitch:
    case kResetSwitch:
    case kModeMoving:
    case kModeStill:
    case kRightTab:
    case kRightRail:
    case kLeftTab:
    case kLeftRail:
    case kSkinsPage:
    case kSettingsPage:
      // Without a setter, camera-bound commands are taken as handled and do nothing.
      if (!setter) return true;
      break;
    default: return false;
  }
  switch (command) {
    case kApplySkinsSwitch: ToggleEffect(command, kApplySkins); break;
    case kTransmitSwitch: ToggleEffect(command, kTransmitImage); break;
    case kResetSwitch: ResetBackground(); break;
    case kModeMoving:
    case kModeStill: ChangeMode(command); break;
    case kRightTab:
    case kRightRail: TogglePane(kRightPane); break;
    case kLeftTab:
    case kLeftRail: TogglePane(kLeftPane); break;
    // Only kSkinsPage and kSettingsPage reach this case.
    default: ShowPage(command == kSkinsPage ? SidePane::kSkinsPage : SidePane::kSettingsPage); break;
  }
  return true;
}

void MainWindow::ToggleEffect(unsigned command, uint32_t property) {
  // Toggle gives the switch's new state, which goes to the tray menu and the camera alike.
  const bool on = Switch(command)->Toggle();
  SetMenuItemChecked(command, on);
  preview_->Setter()->SetInt32(property, on ? 1 : 0);
}

void MainWindow::RefreshFromCamera() {
  APP_DSHOW::IPropertySetter* setter = preview_ ? preview_->Setter() : nullptr;
  // The pane tabs and rails are shown only while there is a setter, since the panes act on the
  // camera.
  for (unsigned command : {kLeftTab, kLeftRail, kRightTab, kRightRail}) Control(command)->setVisible(setter);
  side_pane_->SetSetter(setter);
  if (!setter) return;
  for (auto [command, property] :
       {std::pair{kApplySkinsSwitch, kApplySkins}, std::pair{kTransmitSwitch, kTransmitImage}}) {
    int32_t value = 0;
    setter->GetInt32(property, value);
    Switch(command)->SetOn(value != 0);
    SetMenuItemChecked(command, value != 0);
  }
  uint8_t mode = 1;
  // Mode 1 is moving; any other value is still, and a failed read counts as moving.
  if (!setter->GetByte(kScreenMode, mode)) mode = 1;
  Switch(kModeMoving)->SetOn(mode == 1);
  Switch(kModeStill)->SetOn(mode != 1);
  side_pane_->SetMode(mode, false);
  LayerPaths paths;
  // Layer paths are read from consecutive ids starting at kBackgroundMovie, one per LayerPaths
  // entry.
  for (size_t i = 0; i < paths.size(); ++i) setter->GetString(uint32_t(kBackgroundMovie + i), paths[i], kTextCapacity);
  side_pane_->List().SelectMatching(paths);
}

void MainWindow::MinimizeToTray() {
  if (has_tray_) MinimizeWndToTray(this, tray_->GetIconRect());
  else showMinimized();
  minimized_ = true;
  ShowTrayState();
}

void MainWindow::RestoreFromTray() {
  if (has_tray_ && isHidden()) RestoreWndFromTray(this, tray_->GetIconRect());
  else showNormal();
  minimized_ = false;
  ShowTrayState();
}

void MainWindow::Activate() {
  if (minimized_) RestoreFromTray();
  showNormal();
  raise();
  activateWindow();
  QApplication::alert(this);
}

void MainWindow::Play(const char* sound) { sounds_->Play(sound); }

// The countdown: the notice first, unless the user turned it off, then a
// ding each second from 4 down to 0, and the background learned anew.
void MainWindow::ResetBackground() {
  SkinnedSwitchButton* button = Switch(kResetSwitch);
  // A press during a running countdown is ignored.
  if (button->IsOn()) return;
  if (ConfirmResetBackground(GetApplication(), preview_->Setter(), this) != kNoticeGoOn) return;
  Play(kSoundDing);
  button->SetOn(true);
  SetMenuItemEnabled(kResetSwitch, false);
  // The caption shows "4" at once; the timers count on from there.
  button->SetCaption(QStringLiteral("4"));
  // Each countdown id gets a timer due one second later than the previous one: the first fires at
  // 1000 ms, the second at 2000 ms, and so on.
  for (int id = kFirstCountdownTimer; id <= kLastCountdownTimer; ++id)
    countdown_[startTimer((id - kFirstCountdownTimer + 1) * 1000)] = id;
}

void MainWindow::timerEvent(QTimerEvent* event) {
  const auto it = countdown_.find(event->timerId());
  if (it == countdown_.end()) return SkinnedWindow::timerEvent(event);
  // Qt timers repeat, so each is killed on its first event to make it one-shot.
  killTimer(it->first);
  const int identifier = it->second;
  countdown_.erase(it);
  CountdownTick(identifier);
}

// The sorted ids of countdown timers still waiting to fire.
std::vector<int> MainWindow::PendingCountdown() const {
  std::vector<int> pending;
  for (const auto& [timer, identifier] : countdown_) pending.push_back(identifier);
  std::sort(pending.begin(), pending.end());
  return pending;
}

void MainWindow::CountdownTick(int identifier) {
  SkinnedSwitchButton* button = Switch(kResetSwitch);
  if (identifier < kLastCountdownTimer) {
    Play(kSoundDing);
    // Example: identifier 1002 shows 3, and 1005 shows 0.
    button->SetCaption(QString::number(4 - (identifier - 1001)));
    return;
  }
  // The last timer ends the countdown. The switch and menu item come back, and the reset is
  // written only if a setter still exists.
  button->SetOn(false);
  SetMenuItemEnabled(kResetSwitch, true);
  if (APP_DSHOW::IPropertySetter* setter = preview_->Setter()) setter->SetInt32(kResetBackground, 1);
  button->SetCaption(QString());
}

void MainWindow::ChangeMode(unsigned command) {
  // The mode already chosen stays; only the other radio changes it.
  if (Switch(command)->IsOn()) return;
  Switch(kModeMoving)->Toggle();
  Switch(kModeStill)->Toggle();
  // Still mode writes 0 and locks the background. Moving writes 1, unlocks it and starts a reset
  // countdown.
  if (Switch(kModeStill)->IsOn()) return SetMode(0);
  SetMode(1);
  ResetBackground();
}

void MainWindow::SetMode(int mode) {
  APP_DSHOW::IPropertySetter* setter = preview_->Setter();
  setter->SetInt32(kLockBackground, mode == 0 ? 1 : 0);
  setter->SetByte(kScreenMode, uint8_t(mode));
  side_pane_->SetMode(mode, true);
}

void MainWindow::TogglePane(int side) {
  // With the other pane open, it closes first and this one opens. With this pane already open, it
  // just closes.
  const int open = pane_;
  if (open != kNoPane && open != side) CloseSidePane();
  if (open == side) CloseSidePane();
  else OpenSidePane(side);
}

void MainWindow::OpenSidePane(int side) {
  Play(kSoundOpenPane);
  const bool left = side == kLeftPane;
  Switch(left ? kLeftTab : kRightTab)->SetOn(true);
  for (unsigned command : left ? std::array{kRightTab, kRightRail} : std::array{kLeftTab, kLeftRail})
    Control(command)->hide();
  const QRect before = geometry();
  // Updates are off, so the shape change and every move show as one step.
  setUpdatesEnabled(false);
  SetShape(left ? kShapeLeft : kShapeRight);
  // The left pane keeps the window's right side where it was.
  const int shift = left ? width() - before.width() : 0;
  if (shift) {
    move(before.x() - shift, before.y());
    // The side pane is skipped because it is placed absolutely below, and top-level windows are
    // not children to move.
    for (QObject* child : children())
      if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != side_pane_ && widget->isWindow() == false)
        widget->move(widget->pos() + QPoint(shift, 0));
  }
  side_pane_->move(left ? kPaneLeftX : kPaneRightX, kPaneY);
  side_pane_->show();
  side_pane_->raise();
  setUpdatesEnabled(true);
  pane_ = side;
}

void MainWindow::CloseSidePane() {
  if (pane_ == kNoPane) return;
  Play(kSoundClosePane);
  const bool left = pane_ == kLeftPane;
  Switch(left ? kLeftTab : kRightTab)->SetOn(false);
  side_pane_->hide();
  APP_DSHOW::IPropertySetter* setter = preview_->Setter();
  // The tabs and rails hidden on opening come back only while there is a setter.
  for (unsigned command : {kLeftTab, kLeftRail, kRightTab, kRightRail}) Control(command)->setVisible(setter);
  const QRect before = geometry();
  setUpdatesEnabled(false);
  SetShape(kShapeClosed);
  // Undoes the left-pane shift: the window moves right by the width it lost and the children move
  // back left.
  const int shift = left ? before.width() - width() : 0;
  if (shift) {
    move(before.x() + shift, before.y());
    for (QObject* child : children())
      if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != side_pane_ && !widget->isWindow())
        widget->move(widget->pos() - QPoint(shift, 0));
  }
  setUpdatesEnabled(true);
  pane_ = kNoPane;
}

void MainWindow::ShowPage(int page) {
  if (pane_ == kNoPane) {
    // The left pane where the window has room for it, else the right one.
    const QScreen* screen = this->screen();
    // The left pane is chosen when the left edge can move left by this much without passing the
    // screen's available edge, or when no screen is known.
    const int grow = 650 - kBodyWidth;
    const bool room = !screen || x() - grow >= screen->availableGeometry().left();
    OpenSidePane(room ? kLeftPane : kRightPane);
  }
  side_pane_->setCurrentIndex(page);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseSidePane();
    return;
  }
  SkinnedWindow::keyPressEvent(event);
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  // The wheel scrolls the skins list only while that page is open; otherwise it is dropped.
  if (pane_ != kNoPane && side_pane_->currentIndex() == SidePane::kSkinsPage)
    QCoreApplication::sendEvent(side_pane_->List().viewport(), event);
}

void MainWindow::changeEvent(QEvent* event) {
  // The desktop's minimise goes to the tray when there is one.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && has_tray_ && !minimized_)
    QMetaObject::invokeMethod(
        this, [this] { MinimizeToTray(); }, Qt::QueuedConnection);
  SkinnedWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // After Leave has been confirmed, the close goes through; any other close turns into the leave
  // question.
  if (leaving_) return event->accept();
  event->ignore();
  Leave();
}

void MainWindow::Leave() {
  QMessageBox ask(QMessageBox::Question, UiText(GetApplication(), kTextTitle), UiText(GetApplication(), kTextLeave),
                  QMessageBox::Yes | QMessageBox::No, this);
  if (ask.exec() != QMessageBox::Yes) return;
  // The preview is ended and the position saved first. Close and exit are queued, so they run
  // after Leave returns.
  preview_->End(true);
  const QRect frame = frameGeometry();
  WriteExitValues(GetApplication().GetConfigurationFile(), frame.left(), frame.top(), minimized_);
  side_pane_->Close();
  leaving_ = true;
  QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  QMetaObject::invokeMethod(
      qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace lumetto
