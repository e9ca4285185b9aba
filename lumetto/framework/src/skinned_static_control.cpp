/*
 * Paints a non-interactive skinned label from its look, the look holding the caption, the
 * per-state sizes and the painting itself. Each paint draws the current state, and setting a
 * caption repaints it.
 */
#include "lumetto/framework/skinned_static_control.h"

#include <QPainter>

namespace lumetto {

SkinnedStaticControl::SkinnedStaticControl(APP_CFG::Application& application, QWidget* parent)
    : QWidget(parent), SkinnedControl(application) {
  // The label takes no focus and passes mouse events to whatever lies under it.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkinnedStaticControl::SetCaption(const QString& caption) {
  Look().SetCaption(caption);
  // The caption also becomes the accessible name.
  setAccessibleName(caption);
  update();
}

void SkinnedStaticControl::PaintState(QPainter& painter, int state) const {
  // A state with no size of its own in the look is painted over the whole widget.
  QSize size = Look().Size(state);
  if (size.isEmpty()) size = this->size();
  const QRect area(QPoint(0, 0), size);
  Look().PaintBackground(painter, area, state);
  Look().PaintCaption(painter, area, state, Look().Caption());
}

bool SkinnedStaticControl::event(QEvent* event) {
  // Tooltip requests are handled first; all other events go to the base widget.
  if (HandleTooltip(this, event)) return true;
  return QWidget::event(event);
}

void SkinnedStaticControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintState(painter, CurrentState());
}

}  // namespace lumetto
