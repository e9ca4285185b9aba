// The application's icon in the desktop's notification area: tooltip,
// balloons, the menu from the resource library, animation, hiding and
// showing, and coming back when the area restarts. Each click on the icon
// reaches the notification window as a TrayCallbackEvent; a window that
// does not take it leaves it to OnTrayNotification.
//
// Where the desktop has no notification area, Create answers 0 (the created
// flag stays clear), so that the application keeps its window reachable.
#pragma once

#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "corekit/tray_notify_icon.h"
#include "lumetto/framework/tray_backend.h"

class QMenu;

namespace lumetto {

// The mouse messages of the tray's callback.
inline constexpr long kMouseLeftUp = 0x202;
inline constexpr long kMouseLeftDoubleClick = 0x203;
inline constexpr long kMouseRightUp = 0x205;
inline constexpr long kMouseMiddleUp = 0x208;

class TrayCallbackEvent : public QEvent {
 public:
  TrayCallbackEvent(unsigned callback_message, unsigned id, long mouse_message)
      : QEvent(Type()), callback_message_(callback_message), id_(id), mouse_message_(mouse_message) {}
  unsigned CallbackMessage() const { return callback_message_; }
  unsigned Id() const { return id_; }
  long MouseMessage() const { return mouse_message_; }
  static QEvent::Type Type();

 private:
  unsigned callback_message_, id_;
  long mouse_message_;
};

class TrayNotifyIcon : public APP_CFG::CTrayNotifyIcon {
 public:
  enum BalloonStyle { BalloonWarning = 0, BalloonError = 1, BalloonInfo = 2, BalloonNone = 3, BalloonUser = 4 };

  // Text limits, each with the terminating zero of the shell's record.
  static constexpr size_t kTooltipLimit = 128;
  static constexpr size_t kBalloonTextLimit = 256;
  static constexpr size_t kBalloonTitleLimit = 64;
  // Whatever is asked, the shell keeps a balloon up between these times.
  static constexpr unsigned kBalloonShortestMs = 10000;
  static constexpr unsigned kBalloonLongestMs = 30000;

  // backend null: the desktop's notification area.
  explicit TrayNotifyIcon(APP_CFG::Resources& resources, std::unique_ptr<TrayBackend> backend = nullptr);
  ~TrayNotifyIcon() override;

  // For APP_CFG::Application::AddTrayIcon.
  static std::unique_ptr<APP_CFG::CTrayNotifyIcon> Make(APP_CFG::Resources& resources);

  // menu_id 0: the menu numbered like the icon. 0 when that menu is missing
  // (nothing is shown) or the desktop has no notification area.
  int Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const QIcon& icon, unsigned callback_message,
             unsigned menu_id);
  int Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const std::vector<QIcon>& icons,
             unsigned long frame_ms, unsigned callback_message, unsigned menu_id);
  // The same with a balloon shown at once.
  int Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const wchar_t* balloon_text,
             const wchar_t* balloon_title, unsigned timeout_ms, BalloonStyle style, const QIcon& icon,
             unsigned callback_message, unsigned menu_id, int no_sound);
  int Create(QWidget* notify, unsigned id, const wchar_t* tooltip, const wchar_t* balloon_text,
             const wchar_t* balloon_title, unsigned timeout_ms, BalloonStyle style, const std::vector<QIcon>& icons,
             unsigned long frame_ms, unsigned callback_message, unsigned menu_id, int no_sound);

  // With BalloonUser the tray icon becomes user_icon as well. Sounds are the
  // desktop's choice; no_sound is kept for the callers' sake.
  int SetBalloonDetails(const wchar_t* text, const wchar_t* title, BalloonStyle style, unsigned timeout_ms,
                        const QIcon& user_icon = {}, int no_sound = 0);
  int SetTooltipText(const wchar_t* text);
  int SetTooltipText(unsigned string_id);
  // A single icon stops any animation.
  int SetIcon(const QIcon& icon);
  int SetIcon(unsigned icon_id);
  int SetIcon(const wchar_t* icon_name);
  // The desktop's own icons by the numbers of the system's standard icons
  // (32512 application, 32513 error, 32514 question, 32515 warning, 32516
  // information).
  int SetStandardIcon(unsigned id);
  // Cycles through the icons (copied), one every frame_ms.
  int SetIcon(const std::vector<QIcon>& icons, unsigned long frame_ms);
  int SetNotificationWnd(QWidget* notify);
  // Takes the menu whole; commands go to the notification window.
  int SetMenu(std::unique_ptr<QMenu> menu);
  int SetDefaultMenuItem(unsigned item, int by_position);
  int SetVersion(unsigned version);
  int SetFocus();

  int HideIcon();
  int ShowIcon();
  int RemoveIcon();

  std::wstring GetTooltipText() const;
  std::wstring GetBalloonText() const;
  std::wstring GetBalloonCaption() const;
  unsigned GetBalloonTimeout() const { return created_ ? balloon_timeout_ : 0; }
  QIcon GetIcon() const;
  bool UsingAnimatedIcon() const { return timer_.isActive(); }
  QWidget* GetNotificationWnd() const { return notify_; }
  QMenu* GetMenu() const { return menu_.get(); }
  void GetDefaultMenuItem(unsigned& item, int& by_position) const;
  bool IsShowing() const { return created_ && !hidden_; }
  bool IsHidden() const { return hidden_; }
  // Where the icon is on the screen; empty when the desktop does not say.
  QRect GetIconRect() const;

  // 1 when id is this icon's: a double click sends the default item's
  // command to the notification window; the desktop opens the menu itself
  // on a right click.
  int OnTrayNotification(unsigned int id, long mouse_message) override;
  // One step of the animation, as its timer makes it.
  void NextFrame();

  static unsigned GetShellVersion() { return 6; }
  static unsigned GetNOTIFYICONDATASizeForOS() { return 952; }
  // How long the shell keeps a balloon asked to stay timeout_ms.
  static int ShownBalloonTimeout(unsigned timeout_ms);

 private:
  int Add(QWidget* notify, unsigned id, const wchar_t* tooltip, unsigned callback_message, unsigned menu_id);
  void ApplyDefaultItem();
  void ShowBalloon();
  void StopAnimation();
  void OnMouse(long mouse_message);

  std::unique_ptr<TrayBackend> backend_;
  bool created_ = false;
  bool hidden_ = false;
  std::unique_ptr<QMenu> menu_;
  QPointer<QWidget> notify_;
  QMetaObject::Connection notify_destroyed_;
  unsigned id_ = 0;
  unsigned callback_message_ = 0;
  unsigned default_item_ = 0;
  int default_by_position_ = 1;
  std::wstring tooltip_, balloon_text_, balloon_title_;
  unsigned balloon_timeout_ = 0;
  BalloonStyle balloon_style_ = BalloonNone;
  QIcon balloon_icon_;
  QIcon icon_;
  std::vector<QIcon> frames_;
  size_t frame_ = 0;
  QTimer timer_;
};

}  // namespace lumetto
