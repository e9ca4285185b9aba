#include "lumetto_app/camera_at_login.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <utility>

namespace lumetto {

CameraAtLogin::CameraAtLogin(QMenu& menu, QObject* owner, std::function<void(const QString&)> on_error)
    : QObject(owner), on_error_(std::move(on_error)) {
  separator_ = menu.addSeparator();
  item_ = menu.addAction(QString::fromLatin1(kText));
  item_->setObjectName(QStringLiteral("cameraAtLogin"));
  item_->setCheckable(true);
  item_->setEnabled(false);
  // Only the user's click changes the unit; Refresh sets the mark quietly.
  connect(item_, &QAction::triggered, this, &CameraAtLogin::Change);
  Refresh();
  // The menu may have been open for a while, or the user may have used a
  // terminal in between: the mark shows what systemd says when it opens.
  connect(&menu, &QMenu::aboutToShow, this, &CameraAtLogin::Refresh);
}

// The menu may be the application's and outlive its window: the two
// entries go with the window.
CameraAtLogin::~CameraAtLogin() {
  Stop();
  delete item_.data();
  delete separator_.data();
}

void CameraAtLogin::Stop() {
  QProcess* process = std::exchange(running_, nullptr);
  if (!process) return;
  process->disconnect();
  process->kill();
  process->waitForFinished(1000);
  delete process;
}

void CameraAtLogin::Refresh() {
  if (running_) return;
  Run({QStringLiteral("is-enabled"), QString::fromLatin1(kUnit)}, [this](int, const QString& state) {
    // "enabled" and "disabled" are the two a user can switch between;
    // "static", "masked", "not-found" or no manager at all leave the item off.
    const bool known = state == QLatin1String("enabled") || state == QLatin1String("disabled");
    item_->setEnabled(known);
    item_->setChecked(state == QLatin1String("enabled"));
  });
}

void CameraAtLogin::Change(bool on) {
  Stop();  // a question still open would answer with the old state
  item_->setEnabled(false);
  // Enabled only: the feeder starts at the next login rather than now, so it
  // does not take the camera from this running application.
  Run({QString::fromLatin1(on ? "enable" : "disable"), QString::fromLatin1(kUnit)},
      [this](int exit_code, const QString& output) {
        if (exit_code != 0) on_error_(output.isEmpty() ? QStringLiteral("systemctl failed") : output);
        Refresh();
      });
}

void CameraAtLogin::Run(const QStringList& arguments, std::function<void(int, const QString&)> done) {
  auto* process = new QProcess(this);
  running_ = process;
  process->setProcessChannelMode(QProcess::MergedChannels);
  connect(process, &QProcess::finished, this, [this, process, done](int exit_code, QProcess::ExitStatus status) {
    running_ = nullptr;
    const QString output = QString::fromUtf8(process->readAll()).trimmed();
    process->deleteLater();
    done(status == QProcess::NormalExit ? exit_code : -1, output);
  });
  connect(process, &QProcess::errorOccurred, this, [this, process, done](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // the rest end in finished
    running_ = nullptr;
    process->deleteLater();
    done(-1, QStringLiteral("systemctl is not available"));
  });
  process->start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
}

}  // namespace lumetto
