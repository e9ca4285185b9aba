/*
 * Keeps at most one about window open at a time. Open raises and alerts the window held in
 * current_, or builds a new centred window with a close button. That button sends kCloseCommand
 * back to the window, and the window handles it in event. The window deletes itself when closed,
 * which nulls the guarded pointer so the next Open builds afresh. Escape closes the window the
 * same way.
 */
#include "lumetto/framework/about_window.h"

#include <QApplication>
#include <QKeyEvent>

#include "corekit/application.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/resource_pictures.h"

namespace lumetto {

// A guarded pointer, so it reads as null once the window has been deleted on close.
QPointer<AboutWindow> AboutWindow::current_;

AboutWindow::AboutWindow(APP_CFG::Application& application) : SkinnedWindow(application), close_(application) {
  setObjectName(QStringLiteral("LumettoAboutWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(LoadResourceString(application.GetResources(), kTitle));
  Look().SetFillColour(kStateNormal, kColour);
  Look().SetTextColour(kStateNormal, kColour);
  EnableTranslucentRegion(false);
}

AboutWindow* AboutWindow::Open(APP_CFG::Application& application) {
  // A second Open returns the existing window instead of making another.
  if (current_) {
    current_->raise();
    current_->activateWindow();
    QApplication::alert(current_);
    return current_;
  }
  auto* window = new AboutWindow(application);
  window->CreateCentred(kImage, QSize(400, 300));
  window->close_.Look().LoadStateImages(kCloseImage, false);
  window->close_.Look().SetImage(kStateAlternate, kCloseAlternateImage);
  // Placed 35 pixels in from the right edge. It must come after CreateCentred, which gives the
  // window its width.
  window->close_.Create(window, kCloseImage, window->width() - 35, 77, kCloseCommand);
  current_ = window;
  window->show();
  return window;
}

bool AboutWindow::event(QEvent* event) {
  if (event->type() == CommandEvent::Type()) {
    if (static_cast<CommandEvent*>(event)->Command() == kCloseCommand) close();
    // Every command event is consumed here, including ones other than close, so none reach the
    // base class.
    return true;
  }
  return SkinnedWindow::event(event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  SkinnedWindow::keyPressEvent(event);
}

}  // namespace lumetto
