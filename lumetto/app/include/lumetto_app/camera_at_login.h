// The tray menu's "Start the camera at login": a check item that shows and
// sets whether the camera feeder's user unit is enabled. It asks
// `systemctl --user` and never waits on it, so the menu stays responsive;
// where there is no user service manager or the unit is not installed, the
// item stays disabled.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QProcess;

namespace lumetto {

class CameraAtLogin : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kUnit = "lumetto-vcam.service";
  static constexpr const char* kText = "Start the camera at login";

  // Adds a separator and the item to the end of menu, for as long as owner
  // lives; failures to change the setting are told to on_error with
  // systemctl's own words.
  CameraAtLogin(QMenu& menu, QObject* owner, std::function<void(const QString&)> on_error);
  ~CameraAtLogin() override;

  QAction& Item() const { return *item_; }
  // Asks again whether the unit is enabled (the user may have changed it
  // from a terminal).
  void Refresh();

 private:
  void Run(const QStringList& arguments, std::function<void(int exit_code, const QString& output)> done);
  void Change(bool on);
  // Ends a systemctl still running, unheard.
  void Stop();

  QPointer<QAction> separator_, item_;
  std::function<void(const QString&)> on_error_;
  QProcess* running_ = nullptr;
};

}  // namespace lumetto
