// lumetto-gallery [--library FILE] [--page FILE] [--screenshot DIR]
// Shows every skinned control in every state, the splash, the About window
// and the notifier with the welcome page. With --screenshot, writes one PNG
// per window into DIR (and DIR/windows.txt) and exits: 0 when every window
// was written, 1 otherwise.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFontInfo>
#include <QTimer>
#include <QUrl>
#include <cstdio>

#include "control_sheet.h"
#include "corekit/application.h"
#include "lumetto/framework/about_window.h"
#include "lumetto/framework/notifier_window.h"
#include "lumetto/framework/skin_look.h"
#include "lumetto/framework/splash_window.h"
#include "window_shots.h"

namespace {

// How long the web page may take to load before the shot is given up.
constexpr int kPageWaitMs = 60000;
constexpr unsigned long kEnglishUs = 0x0409;

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qt(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({QStringLiteral("library"), QStringLiteral("The resource library."), QStringLiteral("FILE"),
                    QStringLiteral(LUMETTO_LOCALES_DIR "/en-us.lres")});
  parser.addOption({QStringLiteral("page"), QStringLiteral("The notifier's page."), QStringLiteral("FILE"),
                    QStringLiteral(LUMETTO_PAGES_SOURCE "/welcome.html")});
  parser.addOption(
      {QStringLiteral("screenshot"), QStringLiteral("Write one PNG per window and exit."), QStringLiteral("DIR")});
  parser.process(qt);

  APP_CFG::Application app(nullptr);
  app.SetResources(parser.value(QStringLiteral("library")).toStdWString().c_str(), kEnglishUs);
  if (!app.HasResources()) {
    std::fprintf(stderr, "lumetto-gallery: cannot open the resource library\n");
    return 1;
  }
  const QFontInfo font(QFont(QString::fromLatin1(lumetto::kSkinFontFace), lumetto::kSkinFontPoints));
  std::printf("\"%s\" is drawn with \"%s\"\n", lumetto::kSkinFontFace, qPrintable(font.family()));

  QWidget* sheet = MakeControlSheet(app);
  sheet->move(20, 20);
  sheet->show();
  auto* splash = new lumetto::SplashWindow(app);
  splash->Open();
  lumetto::AboutWindow* about = lumetto::AboutWindow::Open(app);
  auto* notifier =
      new lumetto::NotifierWindow(app, nullptr, QUrl::fromLocalFile(parser.value(QStringLiteral("page"))).toString());
  notifier->Show();

  if (!parser.isSet(QStringLiteral("screenshot"))) return qt.exec();

  const QString dir = parser.value(QStringLiteral("screenshot"));
  QDir().mkpath(dir);
  QFile::remove(dir + QStringLiteral("/windows.txt"));
  bool written = WriteShot(sheet, dir, QStringLiteral("controls"), 0) &&
                 WriteShot(splash, dir, QStringLiteral("splash"), lumetto::SplashWindow::kImage) &&
                 WriteShot(about, dir, QStringLiteral("about"), lumetto::AboutWindow::kImage);
  bool page_done = false;
  const auto shoot_page = [&] {
    if (page_done) return;
    page_done = true;
    // One more turn so the page is painted before the shot.
    QTimer::singleShot(500, &qt, [&] {
      written = WriteScreenShot(notifier, dir, QStringLiteral("notifier")) && written;
      qt.quit();
    });
  };
  QObject::connect(notifier, &lumetto::NotifierWindow::Sized, &qt, shoot_page);
  QObject::connect(notifier, &lumetto::NotifierWindow::FellBack, &qt, [&] {
    std::fprintf(stderr, "lumetto-gallery: the web engine did not start; the page went to the browser\n");
    page_done = true;
    written = false;
    qt.quit();
  });
  QTimer::singleShot(kPageWaitMs, &qt, [&] {
    if (page_done) return;
    std::fprintf(stderr, "lumetto-gallery: the page did not load in time\n");
    written = false;
    qt.quit();
  });
  qt.exec();
  return written ? 0 : 1;
}
