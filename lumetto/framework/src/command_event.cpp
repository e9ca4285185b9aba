/*
 * Delivers numeric commands to widgets as one custom event type, registered once per process.
 * SendCommand dispatches at once and reports whether the event was handled. PostCommand queues a
 * heap event for the event loop.
 */
#include "lumetto/framework/command_event.h"

#include <QCoreApplication>

namespace lumetto {

QEvent::Type CommandEvent::Type() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

bool SendCommand(QWidget* window, unsigned command) {
  if (!window) return false;
  CommandEvent event(command);
  return QCoreApplication::sendEvent(window, &event);
}

void PostCommand(QWidget* window, unsigned command) {
  if (window) QCoreApplication::postEvent(window, new CommandEvent(command));
}

}  // namespace lumetto
