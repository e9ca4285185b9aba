/*
 * A text-only skinned button used as a menu entry. It has no image and no mask, and it sizes
 * itself from the caption's width in the skin font. It paints coloured text that underlines when
 * pressed or hovered, with a dotted frame when focused.
 */
#include "lumetto/framework/skinned_menu_item.h"

#include <QPainter>

namespace lumetto {

SkinnedMenuItem::SkinnedMenuItem(APP_CFG::Application& application, QWidget* parent)
    : SkinnedButton(application, parent) {
  setAttribute(Qt::WA_Hover);  // the text underlines under the mouse
  Look().SetTextColour(kStateNormal, 0xFFFFFF);
  Look().SetTextColour(kStatePressed, 0xF3F44A);
  Look().SetTextColour(kStateFocused, 0xF3F44A);
  Look().SetTextColour(kStateDisabled, 0x9A9A9A);
  Look().SetTextColour(kStateAlternate, 0xF3F44A);
}

int SkinnedMenuItem::Create(QWidget* parent, int x, int y, unsigned command) {
  // Passes image id 0; the caption and tooltip come from the command's resources.
  const int placed = SkinnedButton::Create(parent, 0, x, y, command);
  // The mask is cleared and the widget resized after Place, because the size comes from the text
  // rather than an image.
  clearMask();
  resize(sizeHint());
  return placed;
}

QSize SkinnedMenuItem::sizeHint() const {
  const QFontMetrics metrics(Look().Font());
  const QString text = QString(Look().Caption()).remove(u'&');
  // Ampersands are removed before measuring, because they draw as underlines. The width adds
  // kPadding on each side, and the height adds 2 pixels.
  return QSize(metrics.horizontalAdvance(text) + 2 * kPadding, metrics.height() + 2);
}

void SkinnedMenuItem::PaintState(QPainter& painter, int state) const {
  const QRect area(QPoint(0, 0), sizeHint());
  if (Look().FillColour(state).isValid()) painter.fillRect(area, Look().FillColour(state));
  QFont font = Look().Font();
  // Hover repaints depend on the WA_Hover attribute set in the constructor.
  font.setUnderline(state == kStatePressed || underMouse());
  painter.save();
  QColor text = Look().TextColour(state);
  if (!text.isValid()) text = Look().TextColour(kStateNormal);
  painter.setPen(text);
  painter.setFont(font);
  painter.drawText(area, Qt::AlignCenter | Qt::TextShowMnemonic, Look().Caption());
  if (state == kStateFocused) {
    painter.setPen(QPen(text, 1, Qt::DotLine));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
  }
  painter.restore();
}

}  // namespace lumetto
