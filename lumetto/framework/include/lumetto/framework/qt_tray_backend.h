// The desktop's notification area through QSystemTrayIcon. A restart of the
// area is seen as its status-notifier watcher appearing on the session bus.
#pragma once

#include <QSystemTrayIcon>
#include <memory>

#include "lumetto/framework/tray_backend.h"

class QDBusServiceWatcher;

namespace lumetto {

class QtTrayBackend : public TrayBackend {
 public:
  QtTrayBackend();
  ~QtTrayBackend() override;

  bool IsAvailable() const override;
  void SetIcon(const QIcon& icon) override { icon_.setIcon(icon); }
  void SetToolTip(const QString& text) override { icon_.setToolTip(text); }
  void SetContextMenu(QMenu* menu) override { icon_.setContextMenu(menu); }
  void SetVisible(bool visible) override { icon_.setVisible(visible); }
  void ShowMessage(const QString& title, const QString& text, BalloonIcon icon, const QIcon& custom,
                   int timeout_ms) override;
  QRect Geometry() const override { return icon_.geometry(); }

 private:
  QSystemTrayIcon icon_;
  std::unique_ptr<QDBusServiceWatcher> watcher_;
};

}  // namespace lumetto
