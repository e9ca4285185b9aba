/*
 * Makes a label with a see-through background that takes its font and text colour from a skin
 * look. Its text is loaded from a resource string when it is placed on a parent.
 */
#include "lumetto/framework/transparent_static_control.h"

#include "corekit/application.h"
#include "lumetto/framework/resource_pictures.h"

namespace lumetto {

TransparentStaticControl::TransparentStaticControl(APP_CFG::Application& application, QWidget* parent)
    : QLabel(parent), look_(application.GetResources()) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  // The look is applied in the constructor, before Create sets any text.
  ApplyLook();
}

int TransparentStaticControl::Create(QWidget* parent, int x, int y, unsigned text_id) {
  // With no parent nothing is placed and 0 is returned.
  if (!parent) return 0;
  setParent(parent);
  setText(LoadResourceString(look_.Resources(), text_id));
  move(x, y);
  // The label is sized to fit its loaded text.
  adjustSize();
  show();
  return 1;
}

void TransparentStaticControl::ApplyLook() {
  setFont(look_.Font());
  QPalette palette = this->palette();
  const QColor text = look_.TextColour(kStateNormal);
  // A look without a valid normal-state colour gives black text.
  palette.setColor(QPalette::WindowText, text.isValid() ? text : QColor(Qt::black));
  setPalette(palette);
}

}  // namespace lumetto
