// The tray icon over a recording notification area: results before and
// after Create, the menu and its default item, clicks, text limits,
// balloons, animation, hiding and the area's restart.
#include <QMenu>
#include <QTest>

#include "framework_fixture.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/menu_builder.h"
#include "lumetto/framework/tray_notify_icon.h"

using namespace lumetto;

namespace {

// Records everything the notification area is asked to do. The test owns this log and the area
// holds only a reference, so the log outlives every area built over it.
struct AreaLog {
  bool available = true;
  // Every call is kept in order, so a test can check that no call was made or that a hide came
  // before a show.
  std::vector<bool> visible;  // every SetVisible
  // The icons themselves are not compared. Each icon's QIcon cacheKey identifies which icon was
  // passed.
  std::vector<qint64> icons;  // cache keys of every icon set
  QString tooltip;
  QMenu* menu = nullptr;
  int messages = 0;
  int last_timeout = 0;
  BalloonIcon last_icon = BalloonIcon::kNone;
  QString last_title, last_text;
};

// A TrayBackend that records into an AreaLog and shows nothing. IsAvailable reads log_.available,
// so a test can make the tray disappear between calls; Geometry reports an empty rectangle.
class RecordingArea : public TrayBackend {
 public:
  explicit RecordingArea(AreaLog& log) : log_(log) {}
  bool IsAvailable() const override { return log_.available; }
  void SetIcon(const QIcon& icon) override { log_.icons.push_back(icon.cacheKey()); }
  void SetToolTip(const QString& text) override { log_.tooltip = text; }
  void SetContextMenu(QMenu* menu) override { log_.menu = menu; }
  void SetVisible(bool visible) override { log_.visible.push_back(visible); }
  void ShowMessage(const QString& title, const QString& text, BalloonIcon icon, const QIcon&, int timeout_ms) override {
    ++log_.messages;
    log_.last_title = title, log_.last_text = text, log_.last_icon = icon, log_.last_timeout = timeout_ms;
  }
  QRect Geometry() const override { return {}; }

 private:
  AreaLog& log_;
};

class CommandSink : public QWidget {
 public:
  std::vector<unsigned> commands;
  std::vector<long> clicks;

 protected:
  // Command events are recorded and reported handled. Every other event goes on to QWidget, so the
  // sink still behaves as a normal widget.
  bool event(QEvent* event) override {
    if (event->type() == CommandEvent::Type()) {
      commands.push_back(static_cast<CommandEvent*>(event)->Command());
      return true;
    }
    return QWidget::event(event);
  }
};

// Each call builds a new pixmap, so icons from separate calls have different cache keys even when
// the colour is the same. The animation test depends on telling its frames apart this way.
QIcon Solid(QColor colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

}  // namespace

class TrayIconTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs init before and cleanup after each test function, so every test gets a fresh log
  // and a fresh icon. The log is reassigned in place rather than replaced, so an area's reference
  // to it stays valid.
  void init() {
    log_ = AreaLog();
    icon_ = std::make_unique<TrayNotifyIcon>(library_.App().GetResources(), std::make_unique<RecordingArea>(log_));
  }
  void cleanup() { icon_.reset(); }

  void EverythingFailsBeforeCreate();
  void CreateShowsTheIconWithItsMenu();
  void MissingMenuOrNoTrayLeavesItUncreated();
  void TextsAreCutToTheRecordsFields();
  void BalloonsKeepTheirDetailsAndTheShellsTimeLimits();
  void DefaultItemByPositionOrCommand();
  void DoubleClickSendsTheDefaultCommand();
  void MenuCommandsGoToTheNotificationWindow();
  void AnimationCyclesAndSetIconStopsIt();
  void HideShowAndTheAreaRestarting();
  void TheWindowGoingRemovesTheIcon();
  void TheFirstSubMenuOfAMenuWithPopups();

 private:
  // The library holds string 124, which SetTooltipText(124u) loads in
  // CreateShowsTheIconWithItsMenu.
  framework_test::Library library_{{}, {{124, "Lumetto tip"}}};
  AreaLog log_;
  std::unique_ptr<TrayNotifyIcon> icon_;
};

// Before Create, every setter returns 0 and nothing reaches the area, and the getters report empty
// values. The two static queries need no icon at all.
void TrayIconTest::EverythingFailsBeforeCreate() {
  QCOMPARE(icon_->SetTooltipText(L"x"), 0);
  QCOMPARE(icon_->SetIcon(Solid(Qt::red)), 0);
  QCOMPARE(icon_->SetIcon({Solid(Qt::red), Solid(Qt::blue)}, 100), 0);
  QCOMPARE(icon_->SetBalloonDetails(L"t", L"c", TrayNotifyIcon::BalloonInfo, 1000), 0);
  QCOMPARE(icon_->HideIcon(), 0);
  QCOMPARE(icon_->ShowIcon(), 0);
  QCOMPARE(icon_->RemoveIcon(), 0);
  QVERIFY(icon_->GetTooltipText().empty());
  QCOMPARE(icon_->GetBalloonTimeout(), 0u);
  QVERIFY(icon_->GetIcon().isNull());
  QVERIFY(!icon_->IsShowing());
  QVERIFY(log_.visible.empty());
  QCOMPARE(TrayNotifyIcon::GetShellVersion(), 6u);
  QCOMPARE(TrayNotifyIcon::GetNOTIFYICONDATASizeForOS(), 952u);
}

void TrayIconTest::CreateShowsTheIconWithItsMenu() {
  QWidget window;
  const QIcon icon = Solid(Qt::green);
  // Create returns 1 and makes exactly one SetVisible(true), passes the tooltip, and hands over
  // the menu built for it. 104 is the id that later notifications are matched against.
  QCOMPARE(icon_->Create(&window, 104, L"Lumetto tip", icon, 1124, 0), 1);
  QVERIFY(icon_->IsShowing());
  QCOMPARE(log_.visible, std::vector<bool>{true});
  QCOMPARE(log_.tooltip, QStringLiteral("Lumetto tip"));
  QCOMPARE(icon_->GetIcon().cacheKey(), icon.cacheKey());
  // The area opens the menu's items (the first sub-menu) on a right click.
  QVERIFY(log_.menu);
  QCOMPARE(log_.menu, icon_->GetMenu());
  QStringList texts;
  for (QAction* action : log_.menu->actions()) texts << action->text();
  // The empty text is a separator, which is why default-item positions count it.
  QCOMPARE(texts, (QStringList{"&Restore", "&Minimize", "", "&Quit"}));
  QCOMPARE(icon_->OnTrayNotification(104, kMouseRightUp), 1);
  // A notification carrying any id other than the one given to Create is not handled and returns
  // 0.
  QCOMPARE(icon_->OnTrayNotification(105, kMouseRightUp), 0);
  // The unsigned overload loads the text from the resources; id 124 gives "Lumetto tip".
  QCOMPARE(icon_->SetTooltipText(124u), 1);
  QCOMPARE(icon_->GetTooltipText(), std::wstring(L"Lumetto tip"));
}

void TrayIconTest::MissingMenuOrNoTrayLeavesItUncreated() {
  QWidget window;
  // With 777 as the last argument, Create fails with 0 and nothing is shown. After the area
  // becomes unavailable, Create fails again, and the icon stays uncreated, so setters keep
  // returning 0.
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 777), 0);
  QVERIFY(log_.visible.empty());
  QVERIFY(!icon_->IsShowing());
  log_.available = false;
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 0), 0);
  QVERIFY(!icon_->IsShowing());
  QCOMPARE(icon_->SetTooltipText(L"x"), 0);
  QVERIFY(log_.visible.empty());
}

void TrayIconTest::TextsAreCutToTheRecordsFields() {
  QWidget window;
  const std::wstring long_text(300, L'x');
  // The eleven-argument Create takes tooltip, balloon text and balloon caption. Each is 300
  // characters long and is cut separately: the tooltip to 127, the text to 255 and the caption to
  // 63. The area receives the cut tooltip.
  QCOMPARE(icon_->Create(&window, 104, long_text.c_str(), long_text.c_str(), long_text.c_str(), 5000,
                         TrayNotifyIcon::BalloonInfo, Solid(Qt::green), 1124, 0, 0),
           1);
  QCOMPARE(icon_->GetTooltipText(), std::wstring(127, L'x'));
  QCOMPARE(icon_->GetBalloonText(), std::wstring(255, L'x'));
  QCOMPARE(icon_->GetBalloonCaption(), std::wstring(63, L'x'));
  QCOMPARE(log_.tooltip.size(), 127);
  // A tooltip of exactly 127 characters fits and is kept whole.
  QCOMPARE(icon_->SetTooltipText(std::wstring(127, L'y').c_str()), 1);
  QCOMPARE(icon_->GetTooltipText(), std::wstring(127, L'y'));
}

void TrayIconTest::BalloonsKeepTheirDetailsAndTheShellsTimeLimits() {
  QWidget window;
  QCOMPARE(icon_->Create(&window, 104, L"tip", L"running", L"Lumetto", 10, TrayNotifyIcon::BalloonUser,
                         Solid(Qt::green), 1124, 0, 1),
           1);
  QCOMPARE(log_.messages, 1);
  QCOMPARE(log_.last_icon, BalloonIcon::kCustom);
  QCOMPARE(log_.last_text, QStringLiteral("running"));
  QCOMPARE(log_.last_title, QStringLiteral("Lumetto"));
  // The value asked for is kept; the shell holds a balloon 10 to 30 s.
  QCOMPARE(icon_->GetBalloonTimeout(), 10u);
  QCOMPARE(log_.last_timeout, 10000);
  // Each balloon style maps to one area icon. Each row checks that mapping, the clamped timeout
  // and the kept timeout after a single SetBalloonDetails.
  const struct {
    TrayNotifyIcon::BalloonStyle style;
    BalloonIcon icon;
    unsigned timeout;
    int shown;
  } cases[] = {{TrayNotifyIcon::BalloonWarning, BalloonIcon::kWarning, 15000, 15000},
               {TrayNotifyIcon::BalloonError, BalloonIcon::kCritical, 60000, 30000},
               {TrayNotifyIcon::BalloonInfo, BalloonIcon::kInformation, 0, 10000},
               {TrayNotifyIcon::BalloonNone, BalloonIcon::kNone, 20000, 20000}};
  for (const auto& c : cases) {
    QCOMPARE(icon_->SetBalloonDetails(L"text", L"title", c.style, c.timeout), 1);
    QCOMPARE(log_.last_icon, c.icon);
    QCOMPARE(log_.last_timeout, c.shown);
    QCOMPARE(icon_->GetBalloonTimeout(), c.timeout);
  }
  // A user balloon sets the tray icon too.
  const QIcon user = Solid(Qt::magenta);
  // A user balloon carries its own icon, and the tray icon changes to it.
  icon_->SetBalloonDetails(L"text", L"title", TrayNotifyIcon::BalloonUser, 0, user);
  QCOMPARE(icon_->GetIcon().cacheKey(), user.cacheKey());
}

void TrayIconTest::DefaultItemByPositionOrCommand() {
  QWidget window;
  unsigned item = 99;
  int by_position = 99;
  // Before any menu exists, the default is item 0 counted by position (by_position 1).
  icon_->GetDefaultMenuItem(item, by_position);
  QCOMPARE(item, 0u);
  QCOMPARE(by_position, 1);
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 0), 1);
  // Position 0 until told otherwise: the first item, drawn as the default.
  QCOMPARE(DefaultCommand(icon_->GetMenu()), 286u);
  QCOMPARE(icon_->GetMenu()->defaultAction()->text(), QStringLiteral("&Restore"));
  // With 0 as the second argument, the first is a command: 287 becomes the default.
  QCOMPARE(icon_->SetDefaultMenuItem(287, 0), 1);
  QCOMPARE(DefaultCommand(icon_->GetMenu()), 287u);
  QCOMPARE(icon_->SetDefaultMenuItem(3, 1), 1);  // positions count separators
  QCOMPARE(DefaultCommand(icon_->GetMenu()), 129u);
  // A command not in the menu leaves the menu with no default (DefaultCommand gives 0). The stored
  // choice is still 555 by command, as GetDefaultMenuItem shows.
  QCOMPARE(icon_->SetDefaultMenuItem(555, 0), 1);
  QCOMPARE(DefaultCommand(icon_->GetMenu()), 0u);
  icon_->GetDefaultMenuItem(item, by_position);
  QCOMPARE(item, 555u);
  QCOMPARE(by_position, 0);
}

void TrayIconTest::DoubleClickSendsTheDefaultCommand() {
  CommandSink window;
  // The choice is stored before Create and applied once Create builds the menu.
  icon_->SetDefaultMenuItem(287, 0);  // kept until the menu exists
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 0), 1);
  // A double click on the icon's own id sends the default command, 287, to the notification window
  // as a CommandEvent. A left button release is handled but sends nothing, and a foreign id is not
  // handled.
  QCOMPARE(icon_->OnTrayNotification(104, kMouseLeftDoubleClick), 1);
  QCOMPARE(window.commands, std::vector<unsigned>{287});
  QCOMPARE(icon_->OnTrayNotification(104, kMouseLeftUp), 1);
  QCOMPARE(icon_->OnTrayNotification(7, kMouseLeftDoubleClick), 0);
  QCOMPARE(window.commands.size(), size_t(1));
}

void TrayIconTest::MenuCommandsGoToTheNotificationWindow() {
  CommandSink window;
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 0), 1);
  // Triggering the action has to reach the window given to Create. processEvents lets any queued
  // delivery run before the check.
  FindCommand(icon_->GetMenu(), 129)->trigger();
  QCoreApplication::processEvents();
  QCOMPARE(window.commands, std::vector<unsigned>{129});
}

void TrayIconTest::AnimationCyclesAndSetIconStopsIt() {
  QWidget window;
  const std::vector<QIcon> frames = {Solid(Qt::red), Solid(Qt::green), Solid(Qt::blue)};
  // The animated Create takes frames and an interval in ms. It starts on frame 0 and reports the
  // animation running.
  QCOMPARE(icon_->Create(&window, 104, L"tip", frames, 200, 1124, 0), 1);
  QVERIFY(icon_->UsingAnimatedIcon());
  QCOMPARE(icon_->GetIcon().cacheKey(), frames[0].cacheKey());
  std::vector<qint64> shown;
  // Each NextFrame advances one frame and wraps after the last, so four ticks over three frames
  // give 1, 2, 0, 1. Each frame is also passed to the area.
  for (int tick = 0; tick < 4; ++tick) {
    icon_->NextFrame();
    shown.push_back(icon_->GetIcon().cacheKey());
  }
  QCOMPARE(shown, (std::vector<qint64>{frames[1].cacheKey(), frames[2].cacheKey(), frames[0].cacheKey(),
                                       frames[1].cacheKey()}));
  QCOMPARE(log_.icons.back(), frames[1].cacheKey());
  const QIcon still = Solid(Qt::yellow);
  // A single icon ends the animation, so a later NextFrame leaves the icon unchanged.
  QCOMPARE(icon_->SetIcon(still), 1);
  QVERIFY(!icon_->UsingAnimatedIcon());
  icon_->NextFrame();
  QCOMPARE(icon_->GetIcon().cacheKey(), still.cacheKey());
  QCOMPARE(log_.icons.back(), still.cacheKey());
  // The timer itself moves the frames on.
  QCOMPARE(icon_->SetIcon(frames, 20), 1);
  // Here the 20 ms timer, not NextFrame, must move off frame 0. QTRY_VERIFY keeps polling until it
  // does. RemoveIcon then stops the animation.
  QTRY_VERIFY(icon_->GetIcon().cacheKey() != frames[0].cacheKey());
  QCOMPARE(icon_->RemoveIcon(), 1);
  QVERIFY(!icon_->UsingAnimatedIcon());
}

void TrayIconTest::HideShowAndTheAreaRestarting() {
  QWidget window;
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 0), 1);
  QCOMPARE(icon_->HideIcon(), 1);
  // The second hide still returns 1 but adds no SetVisible call, so the log holds only true then
  // false.
  QCOMPARE(icon_->HideIcon(), 1);  // already hidden: nothing more
  QVERIFY(icon_->IsHidden());
  QCOMPARE(log_.visible, (std::vector<bool>{true, false}));
  // A hidden icon stays hidden when the area restarts.
  log_.visible.clear();
  // The raw pointer is taken before ownership moves into the icon. It stays valid only while the
  // new icon_ lives.
  TrayBackend* area = nullptr;
  {
    auto backend = std::make_unique<RecordingArea>(log_);
    area = backend.get();
    // Assigning destroys the previous icon, and its area also records into the same log, which is
    // why the log is cleared again after the hide below.
    icon_ = std::make_unique<TrayNotifyIcon>(library_.App().GetResources(), std::move(backend));
  }
  QCOMPARE(icon_->Create(&window, 104, L"tip", Solid(Qt::green), 1124, 0), 1);
  icon_->HideIcon();
  log_.visible.clear();
  // Restarting the area while the icon is hidden sends nothing, so the icon stays hidden.
  area->on_restarted();
  QVERIFY(log_.visible.empty());
  QCOMPARE(icon_->ShowIcon(), 1);
  QVERIFY(icon_->IsShowing());
  log_.visible.clear();
  // A showing icon is put back: hidden, then shown.
  area->on_restarted();
  QCOMPARE(log_.visible, (std::vector<bool>{false, true}));
  QVERIFY(icon_->IsShowing());
}

void TrayIconTest::TheWindowGoingRemovesTheIcon() {
  auto window = std::make_unique<QWidget>();
  QCOMPARE(icon_->Create(window.get(), 104, L"tip", Solid(Qt::green), 1124, 0), 1);
  // Destroying the window makes the icon remove itself. The last SetVisible is false, and later
  // setters fail as if no icon had been created.
  window.reset();
  QVERIFY(!icon_->IsShowing());
  QCOMPARE(log_.visible.back(), false);
  QCOMPARE(icon_->SetTooltipText(L"x"), 0);
}

void TrayIconTest::TheFirstSubMenuOfAMenuWithPopups() {
  // The text has a plain top-level item before two popups. FirstSubMenu skips "Top" and returns
  // the items of the first popup, "&Tray": the Restore item and the nested "More" popup.
  const auto menu = APP_CFG::ParseMenu(
      "item 1 \"Top\"\npopup \"&Tray\"\n item 286 \"&Restore\"\n popup \"More\"\n  item 9 \"Deep\" \n end\nend\n"
      "popup \"Other\"\n item 5 \"Five\"\nend\n");
  QVERIFY(menu);
  const auto& items = FirstSubMenu(*menu);
  QCOMPARE(items.size(), size_t(2));
  QCOMPARE(items[0].command, 286u);
  std::vector<unsigned> chosen;
  // BuildMenu calls the callback with an item's command when that item is triggered.
  const auto built = BuildMenu(items, [&](unsigned command) { chosen.push_back(command); });
  // Commands are found and the default is followed into sub-menus.
  QAction* deep = FindCommand(built.get(), 9);
  QVERIFY(deep);
  deep->trigger();
  QCOMPARE(chosen, std::vector<unsigned>{9});
  QMenu* more = built->actions()[1]->menu();
  QVERIFY(more);
  more->setDefaultAction(deep);
  built->setDefaultAction(built->actions()[1]);
  // The top default is the "More" popup, whose own default is "Deep", so DefaultCommand follows
  // both and gives 9.
  QCOMPARE(DefaultCommand(built.get()), 9u);
}

QTEST_MAIN(TrayIconTest)
#include "tray_icon_test.moc"
