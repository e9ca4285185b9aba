/*
 * Adapts QSystemTrayIcon to the tray notify icon's callbacks. Activation reasons become mouse
 * message codes, which are passed to on_mouse. A watch on the session bus calls on_restarted
 * whenever the org.kde.StatusNotifierWatcher service registers. Each balloon kind maps onto one of
 * Qt's message icons, or onto the custom icon.
 */
#include "lumetto/framework/qt_tray_backend.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include "lumetto/framework/tray_notify_icon.h"

namespace lumetto {

QtTrayBackend::QtTrayBackend() {
  // The icon is the connection's context, so the slot goes away together with the icon member.
  QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_, [this](QSystemTrayIcon::ActivationReason reason) {
    long message = 0;
    switch (reason) {
      case QSystemTrayIcon::Trigger: message = kMouseLeftUp; break;
      case QSystemTrayIcon::DoubleClick: message = kMouseLeftDoubleClick; break;
      case QSystemTrayIcon::Context: message = kMouseRightUp; break;
      case QSystemTrayIcon::MiddleClick: message = kMouseMiddleUp; break;
      // Any other reason, such as Unknown, sends nothing.
      default: return;
    }
    // An unset on_mouse callback is skipped.
    if (on_mouse) on_mouse(message);
  });
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus no watcher is made, so on_restarted is never called.
  if (bus.isConnected()) {
    watcher_ = std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                                     QDBusServiceWatcher::WatchForRegistration);
    // Only registrations are watched, so the service going away raises nothing.
    QObject::connect(watcher_.get(), &QDBusServiceWatcher::serviceRegistered, watcher_.get(), [this] {
      if (on_restarted) on_restarted();
    });
  }
}

QtTrayBackend::~QtTrayBackend() = default;

bool QtTrayBackend::IsAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void QtTrayBackend::ShowMessage(const QString& title, const QString& text, BalloonIcon icon, const QIcon& custom,
                                int timeout_ms) {
  switch (icon) {
    // Only kCustom uses the given custom icon; every other kind ignores it.
    case BalloonIcon::kCustom: icon_.showMessage(title, text, custom, timeout_ms); return;
    case BalloonIcon::kInformation: icon_.showMessage(title, text, QSystemTrayIcon::Information, timeout_ms); return;
    case BalloonIcon::kWarning: icon_.showMessage(title, text, QSystemTrayIcon::Warning, timeout_ms); return;
    case BalloonIcon::kCritical: icon_.showMessage(title, text, QSystemTrayIcon::Critical, timeout_ms); return;
    case BalloonIcon::kNone: icon_.showMessage(title, text, QSystemTrayIcon::NoIcon, timeout_ms); return;
  }
}

}  // namespace lumetto
