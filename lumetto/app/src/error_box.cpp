/*
 * Shows a modal warning box with one OK button, taking its title and text either as strings or as
 * UiText ids.
 */
#include "lumetto_app/error_box.h"

#include <QMessageBox>

#include "lumetto_app/ui_text.h"

namespace lumetto {

void ErrorBox(const APP_CFG::Application& application, unsigned title, unsigned text, QWidget* owner) {
  // Both title and text are cut to 200 characters.
  ErrorBox(UiText(application, title).left(200), UiText(application, text).left(200), owner);
}

void ErrorBox(const QString& title, const QString& text, QWidget* owner) {
  QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace lumetto
