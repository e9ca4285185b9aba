/*
 * Opens a web address by launching xdg-open, found on the search path. It then polls that child
 * every half second until it has ended, so no zombie is left behind.
 */
#include "lumetto/framework/desktop_opener.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

#include "platform/programs.h"

namespace lumetto {

namespace {

constexpr int kReapPollMs = 500;

// Polls until the process has ended, so that it leaves no zombie behind.
void ReapWhenEnded(int pid) {
  if (!QCoreApplication::instance()) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, timer, [timer, pid] {
    // The timer keeps firing every kReapPollMs until ProgramExitCode returns true; the timer then
    // deletes itself and polling stops.
    if (platform::ProgramExitCode(pid)) timer->deleteLater();
  });
  timer->start(kReapPollMs);
}

}  // namespace

bool OpenWebAddress(const QString& address) {
  // An empty address, a missing xdg-open or a failed launch all return false without starting a
  // timer.
  if (address.isEmpty()) return false;
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return false;
  const int pid = platform::LaunchProgram({opener.toStdString(), address.toStdString()}, {});
  // A pid of zero or below counts as a failed launch.
  if (pid <= 0) return false;
  ReapWhenEnded(pid);
  return true;
}

}  // namespace lumetto
