// The application's warning boxes: a title and a text from the resource
// library by number (up to 200 characters each), or built-in texts while
// there is no resource library yet. Modal, with OK.
#pragma once

#include <QString>

class QWidget;
namespace APP_CFG {
class Application;
}

namespace lumetto {

void ErrorBox(const APP_CFG::Application& application, unsigned title, unsigned text, QWidget* owner);
void ErrorBox(const QString& title, const QString& text, QWidget* owner);

}  // namespace lumetto
