/*
 * Puts an icon in the system tray through a replaceable backend, using the Qt one by default.
 * Creating it loads a resource menu, sets a tooltip and, in some overloads, a balloon message or
 * an animation of frames driven by a timer. Most calls do nothing and return 0 until the icon has
 * been created, and RemoveIcon brings it back to that state. Mouse events from the backend go to
 * the notification window as a callback event, and an unhandled left double-click runs the menu's
 * default command. The icon is removed when the notification window is destroyed.
 */
#include "lumetto/framework/tray_notify_icon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QStyle>
#include <algorithm>

#include "corekit/resources.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/menu_builder.h"
#include "lumetto/framework/qt_tray_backend.h"
#include "lumetto/framework/resource_pictures.h"

namespace lumetto {

namespace {

// The text as the shell's record holds it: at most limit - 1 characters.
std::wstring Cut(const wchar_t* text, size_t limit) {
  // A null text gives an empty string.
  std::wstring cut = text ? std::wstring(text) : std::wstring();
  if (cut.size() > limit - 1) cut.resize(limit - 1);
  return cut;
}

BalloonIcon IconOf(TrayNotifyIcon::BalloonStyle style) {
  switch (style) {
    case TrayNotifyIcon::BalloonWarning: return BalloonIcon::kWarning;
    case TrayNotifyIcon::BalloonError: return BalloonIcon::kCritical;
    case TrayNotifyIcon::BalloonInfo: return BalloonIcon::kInformation;
    case TrayNotifyIcon::BalloonUser: return BalloonIcon::kCustom;
    case TrayNotifyIcon::BalloonNone: break;
  }
  return BalloonIcon::kNone;
}

}  // namespace

QEvent::Type TrayCallbackEvent::Type() {
  // The event type is registered once, on first use, and is the same for the rest of the run.
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

TrayNotifyIcon::TrayNotifyIcon(APP_CFG::Resources& resources, std::unique_ptr<TrayBackend> backend)
    : CTrayNotifyIcon(resources), backend_(backend ? std::move(backend) : std::make_unique<QtTrayBackend>()) {
  backend_->on_mouse = [this](long message) { OnMouse(message); };
  // The area started anew: an icon that was showing is put back.
  backend_->on_restarted = [this] {
    // Only an icon that was showing is hidden and shown again to put it back in the new area.
    if (IsShowing()) {
      HideIcon();
      ShowIcon();
    }
  };
  QObject::connect(&timer_, &QTimer::timeout, [this] { NextFrame(); });
}

TrayNotifyIcon::~TrayNotifyIcon() {
  // Removing the icon stops the animation and drops the link to the notification window before the
  // menu and backend go.
  RemoveIcon();
  QObject::disconnect(notify_destroyed_);
  // The menu may be open in the area; it goes before the icon does.
  backend_->SetContextMenu(nullptr);
}

std::unique_ptr<APP_CFG::CTrayNotifyIcon> TrayNotifyIcon::Make(APP_CFG::Resources& resources) {
  return std::make_unique<TrayNotifyIcon>(resources);
}

int TrayNotifyIcon::Add(QWidget* notify, unsigned id, const wchar_t* tooltip, unsigned callback_message,
                        unsigned menu_id) {
  // With no menu id, the icon's own id names the menu; a missing menu makes Add fail before any
  // state changes.
  const auto menu = GetResources().LoadMenuW(menu_id ? menu_id : id);
  if (!menu) return 0;
  SetMenu(BuildMenu(FirstSubMenu(*menu), [this](unsigned command) { PostCommand(notify_, command); }));
  SetNotificationWnd(notify);
  id_ = id;
  callback_message_ = callback_message;
  tooltip_ = Cut(tooltip, kTooltipLimit);
  // When no tray is available, the menu, window, id and text are still kept, but the icon is not
  // created and 0 is returned.
  created_ = backend_->IsAvailable();
  hidden_ = false;
  if (!created_) return 0;
  backend_->SetToolTip(QString::fromStdWString(tooltip_));
  // The menu is handed over only once the icon exists; SetMenu does the same later.
  backend_->SetContextMenu(menu_.get());
  return 1;
}

int TrayNotifyIcon::Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const QIcon& icon,
                           unsigned callback_message, unsigned menu_id) {
  if (!Add(notify, id, tooltip, callback_message, menu_id)) return 0;
  // The icon is set before the tray entry is made visible.
  SetIcon(icon);
  backend_->SetVisible(true);
  return 1;
}

int TrayNotifyIcon::Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const std::vector<QIcon>& icons,
                           unsigned long frame_ms, unsigned callback_message, unsigned menu_id) {
  // An empty frame list fails before anything is created.
  if (icons.empty()) return 0;
  if (!Create(notify, id, tooltip, icons.front(), callback_message, menu_id)) return 0;
  // The first frame has been shown by the single-icon Create; the frame list then replaces it and
  // starts the timer.
  SetIcon(icons, frame_ms);
  return 1;
}

int TrayNotifyIcon::Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const wchar_t* balloon_text,
                           const wchar_t* balloon_title, unsigned timeout_ms, BalloonStyle style, const QIcon& icon,
                           unsigned callback_message, unsigned menu_id, int no_sound) {
  if (!Create(notify, id, tooltip, icon, callback_message, menu_id)) return 0;
  // The result is that of setting the balloon, which succeeds here because the icon now exists.
  return SetBalloonDetails(balloon_text, balloon_title, style, timeout_ms, icon, no_sound);
}

int TrayNotifyIcon::Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const wchar_t* balloon_text,
                           const wchar_t* balloon_title, unsigned timeout_ms, BalloonStyle style,
                           const std::vector<QIcon>& icons, unsigned long frame_ms, unsigned callback_message,
                           unsigned menu_id, int no_sound) {
  if (!Create(notify, id, tooltip, icons, frame_ms, callback_message, menu_id)) return 0;
  balloon_text_ = Cut(balloon_text, kBalloonTextLimit);
  balloon_title_ = Cut(balloon_title, kBalloonTitleLimit);
  balloon_timeout_ = timeout_ms;
  balloon_style_ = style;
  // The balloon's icon is the first frame; the balloon is shown without the check
  // SetBalloonDetails makes.
  balloon_icon_ = icons.front();
  ShowBalloon();
  return 1;
}

int TrayNotifyIcon::SetBalloonDetails(const wchar_t* text, const wchar_t* title, BalloonStyle style,
                                      unsigned timeout_ms, const QIcon& user_icon, int) {
  if (!created_) return 0;
  balloon_text_ = Cut(text, kBalloonTextLimit);
  balloon_title_ = Cut(title, kBalloonTitleLimit);
  balloon_timeout_ = timeout_ms;
  balloon_style_ = style;
  balloon_icon_ = user_icon;
  // A user-styled balloon with an icon also takes over the tray icon, which stops any animation.
  if (style == BalloonUser && !user_icon.isNull()) SetIcon(user_icon);
  ShowBalloon();
  return 1;
}

void TrayNotifyIcon::ShowBalloon() {
  backend_->ShowMessage(QString::fromStdWString(balloon_title_), QString::fromStdWString(balloon_text_),
                        IconOf(balloon_style_), balloon_icon_, ShownBalloonTimeout(balloon_timeout_));
}

int TrayNotifyIcon::ShownBalloonTimeout(unsigned timeout_ms) {
  // The timeout is held between the shortest and longest limits; a value below the shortest is
  // raised to it.
  return int(std::clamp(timeout_ms, kBalloonShortestMs, kBalloonLongestMs));
}

int TrayNotifyIcon::SetTooltipText(const wchar_t* text) {
  if (!created_) return 0;
  tooltip_ = Cut(text, kTooltipLimit);
  backend_->SetToolTip(QString::fromStdWString(tooltip_));
  return 1;
}

int TrayNotifyIcon::SetTooltipText(unsigned string_id) {
  if (!created_) return 0;
  // The string is loaded from resources and then cut like any other tooltip text.
  return SetTooltipText(LoadResourceString(GetResources(), string_id).toStdWString().c_str());
}

int TrayNotifyIcon::SetIcon(const QIcon& icon) {
  if (!created_) return 0;
  // Setting a single icon ends any running frame animation.
  StopAnimation();
  icon_ = icon;
  backend_->SetIcon(icon);
  return 1;
}

int TrayNotifyIcon::SetIcon(unsigned icon_id) {
  if (!created_) return 0;
  return SetIcon(LoadResourceIcon(GetResources(), icon_id));
}

int TrayNotifyIcon::SetIcon(const wchar_t* icon_name) {
  unsigned id = 0;
  // A name that is not a resource number fails.
  if (!created_ || !APP_CFG::ResourceNumber(icon_name, id)) return 0;
  return SetIcon(id);
}

int TrayNotifyIcon::SetStandardIcon(unsigned id) {
  if (!created_) return 0;
  QStyle::StandardPixmap pixmap = QStyle::SP_DesktopIcon;
  // Four ids pick the matching message-box icons; any other id gets the desktop icon.
  switch (id) {
    case 32513: pixmap = QStyle::SP_MessageBoxCritical; break;
    case 32514: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case 32515: pixmap = QStyle::SP_MessageBoxWarning; break;
    case 32516: pixmap = QStyle::SP_MessageBoxInformation; break;
    default: break;
  }
  return SetIcon(QApplication::style()->standardIcon(pixmap));
}

int TrayNotifyIcon::SetIcon(const std::vector<QIcon>& icons, unsigned long frame_ms) {
  if (!created_ || icons.empty()) return 0;
  StopAnimation();
  frames_ = icons;
  frame_ = 0;
  backend_->SetIcon(frames_[0]);
  // QTimer takes an int, so a longer frame time is capped at the largest int.
  timer_.start(int(std::min<unsigned long>(frame_ms, INT32_MAX)));
  return 1;
}

void TrayNotifyIcon::NextFrame() {
  if (frames_.empty()) return;
  // Frames wrap around; with three frames the index goes 0, 1, 2, 0.
  frame_ = (frame_ + 1) % frames_.size();
  backend_->SetIcon(frames_[frame_]);
}

void TrayNotifyIcon::StopAnimation() {
  timer_.stop();
  frames_.clear();
  frame_ = 0;
}

int TrayNotifyIcon::SetNotificationWnd(QWidget* notify) {
  // The link to the previous window is dropped first, so its destruction no longer removes this
  // icon.
  QObject::disconnect(notify_destroyed_);
  notify_ = notify;
  // The icon leaves with the window it reports to.
  if (notify) notify_destroyed_ = QObject::connect(notify->window(), &QObject::destroyed, [this] { RemoveIcon(); });
  return 1;
}

int TrayNotifyIcon::SetMenu(std::unique_ptr<QMenu> menu) {
  // The new menu is handed to the backend before the old one is destroyed by the move.
  if (created_) backend_->SetContextMenu(menu.get());
  menu_ = std::move(menu);
  ApplyDefaultItem();
  return 1;
}

int TrayNotifyIcon::SetDefaultMenuItem(unsigned item, int by_position) {
  // The choice is kept even without a menu, and a menu set later picks it up.
  default_item_ = item;
  default_by_position_ = by_position;
  ApplyDefaultItem();
  // Returns 0 when there is no menu yet.
  return menu_ ? 1 : 0;
}

void TrayNotifyIcon::ApplyDefaultItem() {
  if (!menu_) return;
  QAction* action = nullptr;
  if (default_by_position_) {
    const QList<QAction*> actions = menu_->actions();
    // By position, only top-level items count, and an index past the end clears the default.
    if (default_item_ < unsigned(actions.size())) action = actions[qsizetype(default_item_)];
  } else {
    action = FindCommand(menu_.get(), default_item_);
  }
  menu_->setDefaultAction(action);
}

void TrayNotifyIcon::GetDefaultMenuItem(unsigned& item, int& by_position) const {
  item = default_item_;
  by_position = default_by_position_;
}

// Both calls only report whether the icon exists.
int TrayNotifyIcon::SetVersion(unsigned) { return created_ ? 1 : 0; }
int TrayNotifyIcon::SetFocus() { return created_ ? 1 : 0; }

int TrayNotifyIcon::HideIcon() {
  if (!created_) return 0;
  // Hiding twice changes nothing; the hidden flag keeps the backend calls in step.
  if (!hidden_) {
    backend_->SetVisible(false);
    hidden_ = true;
  }
  return 1;
}

int TrayNotifyIcon::ShowIcon() {
  if (!created_) return 0;
  if (hidden_) {
    backend_->SetVisible(true);
    hidden_ = false;
  }
  return 1;
}

int TrayNotifyIcon::RemoveIcon() {
  if (!created_) return 0;
  // Visibility is cleared, the animation stopped and the window link dropped, but the menu and
  // text are kept for a later Add.
  backend_->SetVisible(false);
  StopAnimation();
  QObject::disconnect(notify_destroyed_);
  created_ = false;
  return 1;
}

std::wstring TrayNotifyIcon::GetTooltipText() const { return created_ ? tooltip_ : std::wstring(); }
std::wstring TrayNotifyIcon::GetBalloonText() const { return created_ ? balloon_text_ : std::wstring(); }
std::wstring TrayNotifyIcon::GetBalloonCaption() const { return created_ ? balloon_title_ : std::wstring(); }

QIcon TrayNotifyIcon::GetIcon() const {
  if (!created_) return {};
  // While animating, the icon reported is the frame now showing.
  return frames_.empty() ? icon_ : frames_[frame_];
}

QRect TrayNotifyIcon::GetIconRect() const { return created_ ? backend_->Geometry() : QRect(); }

void TrayNotifyIcon::OnMouse(long mouse_message) {
  if (!created_) return;
  TrayCallbackEvent event(callback_message_, id_, mouse_message);
  // The event is sent synchronously, and the icon's own handling runs only when there is no window
  // or the window does not accept it.
  if (!notify_ || !QCoreApplication::sendEvent(notify_, &event)) OnTrayNotification(id_, mouse_message);
}

int TrayNotifyIcon::OnTrayNotification(unsigned int id, long mouse_message) {
  // Notifications for another id are ignored and return 0.
  if (id != id_) return 0;
  if (mouse_message == kMouseLeftDoubleClick && notify_) {
    // A menu with no default command does nothing on a double-click.
    if (const unsigned command = DefaultCommand(menu_.get())) {
      notify_->activateWindow();
      SendCommand(notify_, command);
    }
  }
  return 1;
}

}  // namespace lumetto
