// What the tray icon needs of the desktop's notification area. The desktop
// one is QtTrayBackend; tests give their own.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <functional>

class QMenu;

namespace lumetto {

// The balloon's icon, as the toolkit names them.
enum class BalloonIcon { kNone, kInformation, kWarning, kCritical, kCustom };

class TrayBackend {
 public:
  virtual ~TrayBackend() = default;
  // Whether the desktop has a notification area at all.
  virtual bool IsAvailable() const = 0;
  virtual void SetIcon(const QIcon& icon) = 0;
  virtual void SetToolTip(const QString& text) = 0;
  // The menu the area opens on the icon (not owned).
  virtual void SetContextMenu(QMenu* menu) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void ShowMessage(const QString& title, const QString& text, BalloonIcon icon, const QIcon& custom,
                           int timeout_ms) = 0;
  // The icon's place on the screen; empty when the desktop does not say.
  virtual QRect Geometry() const = 0;

  // Told the mouse message of a click on the icon (the tray's callback).
  std::function<void(long mouse_message)> on_mouse;
  // Told that the desktop's notification area started anew.
  std::function<void()> on_restarted;
};

}  // namespace lumetto
