/*
 * Writes PNG pictures of the main window, its tray menu and several side-pane states into a
 * folder. WriteScreenshots prepares the application, tray icon and skin library as a normal start
 * does, but without an instance lock or socket. It shows a MainWindow with its preview running,
 * then steps through pane commands. Between steps it runs the event loop with Settle, so frames
 * arrive and painting finishes. ShapedPicture renders a window and clears the pixels outside its
 * mask, so shaped skins keep their outline.
 */
#include "lumetto_app/screenshots.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "corekit/application.h"
#include "lumetto/config_schema.h"
#include "lumetto/framework/tray_notify_icon.h"
#include "lumetto_app/desktop_parts.h"
#include "lumetto_app/main_window.h"
#include "lumetto_app/previewer.h"
#include "lumetto_app/side_pane.h"
#include "lumetto_app/side_pane_commands.h"

namespace lumetto {

namespace {

// Runs the event loop for a while, so frames arrive and windows paint.
void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  // A nested loop: events, timers and queued frame calls are handled until the single-shot timer
  // quits it.
  loop.exec();
}

}  // namespace

QImage ShapedPicture(QWidget* window) {
  // Premultiplied ARGB, filled transparent, so pixels the window does not paint stay transparent
  // in the PNG.
  QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  window->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  const QRegion mask = window->mask();
  if (mask.isEmpty()) return picture;
  QPainter painter(&picture);
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  // The clip is the window rectangle minus the mask, that is, everything outside the shape, and
  // the Clear mode makes it transparent.
  painter.setClipRegion(QRegion(window->rect()).subtracted(mask));
  painter.fillRect(window->rect(), Qt::transparent);
  return picture;
}

int WriteScreenshots(const StartupFolders& folders, const QString& dir) {
  APP_CFG::Application application(nullptr);
  const StartupResult prepared = PrepareApplication(application, folders);
  if (prepared.failure || !application.AddTrayIcon(&TrayNotifyIcon::Make)) {
    std::fprintf(stderr, "lumetto: %s\n", prepared.failure ? prepared.failure : "no tray icon object");
    return 1;
  }
  LumettoParts parts(folders.shipped_skins);
  const std::wstring skins = WriteStartDefaults(application.GetConfigurationFile(), folders.skins);
  if (!parts.OpenSkinLibrary(application, skins)) {
    std::fprintf(stderr, "lumetto: the skin library cannot be opened\n");
    return 1;
  }
  QDir().mkpath(dir);
  int failures = 0;
  {
    MainWindow window(application, *parts.Library(), false);
    window.Create({});
    window.move(300, 40);
    window.Show(false);
    window.Preview().Start();
    // Two seconds let the first camera frames arrive and be drawn before the first picture.
    Settle(2000);
    const auto save = [&](const char* name, const QImage& picture) {
      const QString file = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
      const bool written = picture.save(file);
      std::printf("%s %s\n", written ? "wrote" : "could not write", qPrintable(file));
      // A file that cannot be written is counted, and the remaining pictures are still taken; any
      // failure makes the result 1.
      failures += written ? 0 : 1;
    };
    const auto shoot = [&](const char* name) {
      Settle(400);
      save(name, ShapedPicture(&window));
    };
    shoot("shell");
    if (QMenu* menu = window.Tray().GetMenu()) {
      menu->adjustSize();
      // The menu is grabbed without being shown; adjustSize gives it its proper size first.
      save("tray-menu", menu->grab().toImage());
    }
    window.DoCommand(kSkinsPage);
    if (window.Pane().List().count() > 0) window.Pane().List().setCurrentRow(0);
    shoot("pane-skins");
    window.DoCommand(kSettingsPage);
    shoot("pane-settings");
    window.DoCommand(kNextPage);
    shoot("pane-editor");
    // Switches to the tab on the side opposite the currently open pane. The file name is read
    // after the switch, so it names the side the pane ends on.
    window.DoCommand(window.OpenPane() == MainWindow::kLeftPane ? kRightTab : kLeftTab);
    window.Pane().setCurrentIndex(SidePane::kSkinsPage);
    shoot(window.OpenPane() == MainWindow::kLeftPane ? "pane-left" : "pane-right");
    // The preview is ended while the window still exists, and the skin library is closed only
    // after the window is destroyed at the end of the block.
    window.Preview().End(false);
  }
  parts.CloseSkinLibrary();
  return failures ? 1 : 0;
}

}  // namespace lumetto
