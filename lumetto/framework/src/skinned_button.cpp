/*
 * A QAbstractButton painted from its SkinLook. Each paint picks the current state and sets the
 * widget mask to that state's shape. It then draws the background and, if enabled, the caption. A
 * click sends the button's command to its parent widget as a CommandEvent.
 */
#include "lumetto/framework/skinned_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "lumetto/framework/command_event.h"

namespace lumetto {

SkinnedButton::SkinnedButton(APP_CFG::Application& application, QWidget* parent)
    : QAbstractButton(parent), SkinnedControl(application) {
  setFocusPolicy(Qt::StrongFocus);
  // Sent synchronously to the parent when the click happens; with no parent, SendCommand does
  // nothing.
  connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(parentWidget(), Command()); });
}

int SkinnedButton::Create(QWidget* parent, unsigned image_id, int x, int y, unsigned command) {
  const int placed = Place(this, parent, image_id, x, y, command);
  // Place may have loaded a caption from the command's string resource, and setText mirrors it
  // onto the button.
  setText(Look().Caption());
  return placed;
}

void SkinnedButton::SetCaption(const QString& caption) {
  Look().SetCaption(caption);
  setText(caption);
  // Ampersands are stripped so that the accessible name is plain text.
  setAccessibleName(QString(caption).remove(u'&'));
  update();
}

void SkinnedButton::SetCaptionShown(bool shown) {
  caption_shown_ = shown;
  update();
}

ItemState SkinnedButton::CurrentItemState() const { return {isDown(), !isEnabled(), hasFocus(), IsAlternate()}; }

void SkinnedButton::PaintState(QPainter& painter, int state) const {
  // At least 1x1, so a button with no image still gets an area for its fill and caption.
  const QRect area(QPoint(0, 0), Look().Size(state, ShowsOnSet()).expandedTo(QSize(1, 1)));
  Look().PaintBackground(painter, area, state, ShowsOnSet());
  if (caption_shown_) Look().PaintCaption(painter, area, state, Look().Caption());
}

QSize SkinnedButton::sizeHint() const {
  const QSize size = Look().Size(kStateNormal, ShowsOnSet());
  // Falls back to 75 by 23 pixels when no image gives a size.
  return size.isEmpty() ? QSize(75, 23) : size;
}

bool SkinnedButton::event(QEvent* event) {
  if (HandleTooltip(this, event)) return true;
  return QAbstractButton::event(event);
}

void SkinnedButton::paintEvent(QPaintEvent*) {
  const int state = CurrentState();
  // The mask is set before painting, so the clickable area follows the current state's image.
  ApplyShape(this, state, ShowsOnSet());
  QPainter painter(this);
  PaintState(painter, state);
}

void SkinnedButton::keyPressEvent(QKeyEvent* event) {
  // Enter acts like Space, as users expect of a button that has the focus.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    // animateClick shows the pressed state briefly and then emits clicked, which sends the
    // command.
    animateClick();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace lumetto
