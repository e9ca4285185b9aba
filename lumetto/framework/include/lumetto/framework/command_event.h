// A command sent to a window: what a control sends its parent when it is
// clicked, and what a menu item sends the window it belongs to.
#pragma once

#include <QEvent>
#include <QWidget>

namespace lumetto {

class CommandEvent : public QEvent {
 public:
  explicit CommandEvent(unsigned command) : QEvent(Type()), command_(command) {}
  unsigned Command() const { return command_; }
  static QEvent::Type Type();

 private:
  unsigned command_;
};

// Sends the command to the window at once; false when there is no window or
// the window did not handle it.
bool SendCommand(QWidget* window, unsigned command);
// Queues the command for the window's next turn of the event loop.
void PostCommand(QWidget* window, unsigned command);

}  // namespace lumetto
