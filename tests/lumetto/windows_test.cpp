// The splash's timing rules, the one About window, the notifier's page size,
// the welcome check and the tray flight.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "framework_fixture.h"
#include "lumetto/framework/about_window.h"
#include "lumetto/framework/page_size.h"
#include "lumetto/framework/splash_window.h"
#include "lumetto/framework/tray_animation.h"
#include "lumetto/framework/welcome_check.h"
#include "platform/key_store.h"

using namespace lumetto;
using framework_test::Library;

class WindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void SplashEndWait_data();
  void SplashEndWait();
  void SplashClosesOnClickOrEscapeBeforeItsTime();
  void SplashEndAfterItsTimerClosesAtOnce();
  void SplashEndWaitsOutTheRest();
  void AtMostOneAboutWindow();
  void PageSizeComment_data();
  void PageSizeComment();
  void PageSizeScalesWithTheScreen();
  void WelcomeCheck_data();
  void WelcomeCheck();
  void WelcomeCheckWithoutAStore();
  void FlightRectangles();
  void MinimizeAndRestoreWithoutAnimation();
  void MinimizeAndRestoreWithAnimation();

 private:
  // The image entries fix the window sizes checked below: splash 40×30, About 60×50, close button
  // 10×10. Strings 340 and 341 are the addresses the welcome check opens.
  Library library_{{{SplashWindow::kImage, 40, 30, 0xFF336699, true},
                    {AboutWindow::kImage, 60, 50, 0xFF224466, true},
                    {AboutWindow::kCloseImage, 10, 10, 0xFFFF0000}},
                   {{340, "file:///first.html"}, {341, "file:///again.html"}}};
};

// EndWait returns the time still to wait until 1490 ms, never below 0. For example, 700 ms elapsed
// gives 1490 − 700 = 790, and anything at or past 1490 gives 0.
void WindowsTest::SplashEndWait_data() {
  QTest::addColumn<uint>("elapsed");
  QTest::addColumn<int>("wait");
  QTest::newRow("just opened") << 0u << 1490;
  QTest::newRow("half way") << 700u << 790;
  QTest::newRow("one before") << 1489u << 1;
  QTest::newRow("at 1490") << 1490u << 0;
  QTest::newRow("long past") << 5000u << 0;
}

void WindowsTest::SplashEndWait() {
  QFETCH(uint, elapsed);
  QFETCH(int, wait);
  QCOMPARE(SplashWindow::EndWait(elapsed), wait);
}

void WindowsTest::SplashClosesOnClickOrEscapeBeforeItsTime() {
  // Each pass builds a new splash and closes it one way: left click, right click or Escape. It
  // must close before its timer has fired.
  for (int way = 0; way < 3; ++way) {
    SplashWindow splash(library_.App());
    splash.Open();
    QVERIFY(splash.isVisible());
    QCOMPARE(splash.size(), QSize(40, 30));
    QVERIFY(!splash.mask().contains(QPoint(0, 0)));  // its picture's clear corner
    if (way == 0) QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(10, 10));
    if (way == 1) QTest::mouseClick(&splash, Qt::RightButton, {}, QPoint(10, 10));
    if (way == 2) QTest::keyClick(&splash, Qt::Key_Escape);
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.TimerFired());
  }
}

void WindowsTest::SplashEndAfterItsTimerClosesAtOnce() {
  // ManualTicks is a tick source that moves only when told, so the splash's elapsed time is under
  // the test's control. The splash's own timer still closes it, and the wait allows up to 30 s.
  platform::ManualTicks ticks;
  SplashWindow splash(library_.App(), ticks);
  splash.Open();
  QTRY_VERIFY_WITH_TIMEOUT(splash.TimerFired(), 30000);
  QVERIFY(!splash.isVisible());
  // The timer has already closed the splash, so End has nothing to wait for and it stays closed.
  splash.End();
  QVERIFY(!splash.isVisible());
}

void WindowsTest::SplashEndWaitsOutTheRest() {
  // Start-up ends at once: End returns only when the timer has closed the
  // splash or the rest of the time has passed, and the timer closes it.
  platform::ManualTicks ticks;
  SplashWindow splash(library_.App(), ticks);
  splash.Open();
  splash.End();
  QTRY_VERIFY_WITH_TIMEOUT(splash.TimerFired(), 30000);
  QVERIFY(!splash.isVisible());
  // Ended with the time already up, it does not wait and leaves the closing
  // to the timer.
  SplashWindow late(library_.App(), ticks);
  late.Open();
  // Advancing 2000 puts elapsed past 1490, so EndWait gives 0. End returns at once, the splash
  // stays visible and the timer has not yet fired.
  ticks.Advance(2000);
  late.End();
  QVERIFY(late.isVisible());
  QVERIFY(!late.TimerFired());
}

void WindowsTest::AtMostOneAboutWindow() {
  QVERIFY(!AboutWindow::Current());
  // The QPointer becomes null when the window is destroyed, which is how the test sees that
  // closing deletes it.
  QPointer<AboutWindow> first = AboutWindow::Open(library_.App());
  QVERIFY(first);
  QCOMPARE(first->objectName(), QStringLiteral("LumettoAboutWindow"));
  QCOMPARE(first->size(), QSize(60, 50));
  // The close button is placed 35 from the window's right edge and 77 down: 60 − 35 = 25. It takes
  // the close image's 10×10 size.
  QCOMPARE(first->CloseButton().geometry(), QRect(60 - 35, 77, 10, 10));
  // Opening again returns the window already open instead of making a second one.
  QCOMPARE(AboutWindow::Open(library_.App()), first.data());
  QCOMPARE(AboutWindow::Current(), first.data());
  // Its close button's command closes it, and the next one is new.
  QTest::mouseClick(&first->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
  QTRY_VERIFY(!first);
  QVERIFY(!AboutWindow::Current());
  AboutWindow* second = AboutWindow::Open(library_.App());
  QVERIFY(second);
  // Escape also closes the window and clears Current.
  QTest::keyClick(second, Qt::Key_Escape);
  QTRY_VERIFY(!AboutWindow::Current());
}

void WindowsTest::PageSizeComment_data() {
  QTest::addColumn<QString>("comment");
  QTest::addColumn<QSize>("size");
  // Width and height are read from "[w,h]" inside the comment, with blanks allowed. Without a
  // valid bracket pair, both stay at 640×480.
  QTest::newRow("sized") << " [800,600] the window size " << QSize(800, 600);
  QTest::newRow("blanks inside") << "[ 320 , 200 ]" << QSize(320, 200);
  QTest::newRow("no comment") << QString() << QSize(640, 480);
  QTest::newRow("no brackets") << "800,600" << QSize(640, 480);
  QTest::newRow("comma after the bracket") << "[800]," << QSize(640, 480);
  QTest::newRow("not numbers") << "[wide,tall]" << QSize(640, 480);
  // Each number is read to at most nine digits, so "1234567890" gives 123456789. A zero keeps the
  // default for that dimension alone: "[0,300]" gives 640×300.
  QTest::newRow("ten digits read as nine") << "[1234567890,300]" << QSize(123456789, 300);
  QTest::newRow("zero keeps the default") << "[0,300]" << QSize(640, 300);
}

void WindowsTest::PageSizeComment() {
  QFETCH(QString, comment);
  QFETCH(QSize, size);
  QCOMPARE(PageSizeFromComment(comment), size);
}

void WindowsTest::PageSizeScalesWithTheScreen() {
  QCOMPARE(ScaleToScreen(QSize(640, 480), 96, 96), QSize(640, 480));
  // Each axis is scaled by its dpi over 96: 640 × 144/96 = 960 and 480 × 120/96 = 600.
  QCOMPARE(ScaleToScreen(QSize(640, 480), 144, 120), QSize(960, 600));
}

void WindowsTest::WelcomeCheck_data() {
  // In the store columns, -1 means the value is absent, either before the check or after it.
  QTest::addColumn<int>("how");      // -1: missing
  QTest::addColumn<qint64>("last");  // -1: missing
  QTest::addColumn<int>("outcome");
  QTest::addColumn<QString>("opened");
  QTest::addColumn<int>("how_after");
  QTest::addColumn<qint64>("last_after");
  // The threshold is six hours. A last visit exactly 6 × 3600 s old does nothing, and one second
  // older opens string 341 and stores now as the last visit. With no last visit and how = 2,
  // string 340 opens.
  const qint64 now = 1'700'000'000;
  QTest::newRow("first start") << -1 << qint64(-1) << int(WelcomeOutcome::kWelcomePage) << "" << 1 << qint64(-1);
  QTest::newRow("1: every start") << 1 << qint64(-1) << int(WelcomeOutcome::kWelcomePage) << "" << 1 << qint64(-1);
  QTest::newRow("2, never opened") << 2 << qint64(-1) << int(WelcomeOutcome::kOpenedFirst) << "file:///first.html" << 2
                                   << now;
  QTest::newRow("2, five hours") << 2 << now - 5 * 3600 << int(WelcomeOutcome::kNothing) << "" << 2 << now - 5 * 3600;
  QTest::newRow("2, six hours") << 2 << now - 6 * 3600 << int(WelcomeOutcome::kNothing) << "" << 2 << now - 6 * 3600;
  QTest::newRow("2, six hours and a second")
      << 2 << now - 6 * 3600 - 1 << int(WelcomeOutcome::kOpenedAgain) << "file:///again.html" << 2 << now;
  QTest::newRow("3: nothing") << 3 << qint64(-1) << int(WelcomeOutcome::kNothing) << "" << 3 << qint64(-1);
}

// Each row writes its starting values into a new store in a temporary folder. The actions count
// welcome-page calls and collect opened addresses, so both the outcome and the side effects are
// checked.
void WindowsTest::WelcomeCheck() {
  QFETCH(int, how);
  QFETCH(qint64, last);
  QFETCH(int, outcome);
  QFETCH(QString, opened);
  QFETCH(int, how_after);
  QFETCH(qint64, last_after);
  QTemporaryDir dir;
  platform::KeyStore store(std::filesystem::path(dir.path().toStdString()) / "user.reg");
  if (how >= 0) store.Write(kSettingsKey, kHowToWelcome, platform::RegValue::Dword(uint32_t(how)));
  if (last >= 0) store.Write(kSettingsKey, kLastWelcome, platform::RegValue::Dword(uint32_t(last)));
  int pages = 0;
  QStringList addresses;
  const WelcomeActions actions{[&] { ++pages; }, [&](const QString& address) { addresses << address; }};
  QCOMPARE(int(CheckWelcome(library_.App().GetResources(), store, 1'700'000'000, actions)), outcome);
  QCOMPARE(pages, outcome == int(WelcomeOutcome::kWelcomePage) ? 1 : 0);
  QCOMPARE(addresses, opened.isEmpty() ? QStringList() : QStringList{opened});
  // Every row expects a how value afterwards, which is why the optional is dereferenced without a
  // check. A missing how on first start is written as 1.
  QCOMPARE(store.Read(kSettingsKey, kHowToWelcome)->dword, uint32_t(how_after));
  const auto last_value = store.Read(kSettingsKey, kLastWelcome);
  QCOMPARE(last_value.has_value(), last_after >= 0);
  if (last_value) QCOMPARE(qint64(last_value->dword), last_after);
}

void WindowsTest::WelcomeCheckWithoutAStore() {
  // A store that cannot be written (its folder is a file): nothing happens.
  QTemporaryDir dir;
  const std::filesystem::path blocker = std::filesystem::path(dir.path().toStdString()) / "file";
  QFile(QString::fromStdString(blocker.string())).open(QIODevice::WriteOnly);
  platform::KeyStore store(blocker / "user.reg");
  int calls = 0;
  const WelcomeActions actions{[&] { ++calls; }, [&](const QString&) { ++calls; }};
  // The outcome is kNoStore, and neither action is called.
  QCOMPARE(int(CheckWelcome(library_.App().GetResources(), store, 0, actions)), int(WelcomeOutcome::kNoStore));
  QCOMPARE(calls, 0);
}

void WindowsTest::FlightRectangles() {
  const QRect from(100, 100, 400, 20), to(900, 700, 16, 16);
  QCOMPARE(FlightRectAt(from, to, 0), from);
  QCOMPARE(FlightRectAt(from, to, 1), to);
  // Only the centre is compared. At 0.5, position and size are halfway: left 100→900 gives 500,
  // top 100→700 gives 400, and the size 400×20→16×16 gives 208×18. The rectangle at (500,400) of
  // 208×18 has centre (603, 408).
  const QRect middle = FlightRectAt(from, to, 0.5);
  QCOMPARE(middle.center(), QRect(QPoint(500, 400), QPoint(707, 417)).center());
  // With no icon place known, the work area's bottom-right corner.
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  // An empty rectangle means no icon place is known. The result is then 150×30, shrunk to fit the
  // work area, at its bottom-right corner; a known rectangle is returned as it is.
  const QRect area = TrayAreaRect(QRect());
  QCOMPARE(area.bottomRight(), work.bottomRight());
  QCOMPARE(area.size(), QSize(std::min(150, work.width()), std::min(30, work.height())));
  QCOMPARE(TrayAreaRect(QRect(10, 20, 16, 16)), QRect(10, 20, 16, 16));
}

void WindowsTest::MinimizeAndRestoreWithoutAnimation() {
  // With the general UI effect off, minimizing and restoring happen at once, with no flight.
  QApplication::setEffectEnabled(Qt::UI_General, false);
  QWidget window;
  window.show();
  MinimizeWndToTray(&window);
  QVERIFY(!window.isVisible());
  RestoreWndFromTray(&window);
  QVERIFY(window.isVisible());
}

void WindowsTest::MinimizeAndRestoreWithAnimation() {
  QApplication::setEffectEnabled(Qt::UI_General, true);
  // Turning the effect on is what DesktopAnimates reports, so the flight path is taken below.
  QVERIFY(DesktopAnimates());
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  window.show();
  MinimizeWndToTray(&window);
  // The bar flies first; the window goes when it has arrived.
  QVERIFY(window.isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 30000);
  RestoreWndFromTray(&window);
  QVERIFY(!window.isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 30000);
  // The effect is switched off again so later tests in this process do not animate.
  QApplication::setEffectEnabled(Qt::UI_General, false);
}

QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
