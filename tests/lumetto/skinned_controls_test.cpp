// The skinned controls: which state and picture they show, switches, the
// command a click sends, keyboard and accessible names, the slider's layout,
// the combo box's arrow and the tooltip settings.
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "corekit/ini_file.h"
#include "framework_fixture.h"
#include "lumetto/config_schema.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/skinned_button.h"
#include "lumetto/framework/skinned_combo_box.h"
#include "lumetto/framework/skinned_slider.h"
#include "lumetto/framework/skinned_switch_button.h"
#include "lumetto/framework/tooltip_policy.h"

using namespace lumetto;
using framework_test::Library;
using framework_test::Picture;

namespace {

// Opaque ARGB colours; each picture in ControlPictures is one solid colour, so a single sampled
// pixel tells which picture was drawn.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kGrey = 0xFF808080, kYellow = 0xFFFFFF00,
                   kWhite = 0xFFFFFFFF;

// Pictures of a 20 x 10 control numbered 500, state s at 500 + 1000 s, its
// "on" set from 501; the normal one has a transparent corner. No picture
// for the focused state.
std::vector<Picture> ControlPictures() {
  // By the numbering, 1500, 3500 and 4500 are the pressed, disabled and alternate pictures, and
  // 2500 (focused) is absent so the focused fallback can be tested. 501 and 1501 are the "on"
  // normal and pressed pictures. The 16 x 16 blue picture 269 belongs to no control and is used as
  // the combo box arrow.
  return {{500, 20, 10, kRed, true}, {1500, 20, 10, kGreen}, {3500, 20, 10, kGrey}, {4500, 20, 10, kYellow},
          {501, 20, 10, kBlue},      {1501, 20, 10, kWhite}, {269, 16, 16, kBlue}};
}

// Records the commands a window receives.
class CommandSink : public QWidget {
 public:
  // Command ids in the order they arrived, including repeats, so a test can count clicks.
  std::vector<unsigned> commands;

 protected:
  // Returning true marks a command event as handled, so it never reaches QWidget::event; every
  // other event goes to the base class unchanged.
  bool event(QEvent* event) override {
    if (event->type() == CommandEvent::Type()) {
      commands.push_back(static_cast<CommandEvent*>(event)->Command());
      return true;
    }
    return QWidget::event(event);
  }
};

// The centre a thumb is placed by: left + width / 2 (QRect::center rounds down
// one pixel earlier for even sizes).
QPoint Middle(const QRect& r) { return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2); }

// Paints one state of the control into a transparent image the size of the widget and samples it.
// The pixel at (5, 5) lies inside the 20 x 10 pictures and away from the normal picture's
// transparent corner, so it gives that state's solid colour, or transparent if nothing was drawn.
QRgb Shown(const SkinnedControl& control, const QWidget& widget, int state) {
  QImage image(widget.size(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  control.PaintState(painter, state);
  painter.end();
  return image.pixel(5, 5);
}

}  // namespace

class SkinnedControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void StatePrecedence_data();
  void StatePrecedence();
  void PictureOfEachStateAndFallbacks();
  void ShapeFollowsTheStatePicture();
  void SwitchMovesOnlyWhenTheOwnerFlipsIt();
  void ClickSpaceAndEnterSendTheCommand();
  void CaptionAndAccessibleNameFromTheStrings();
  void SliderLabelsTicksAndThumb_data();
  void SliderLabelsTicksAndThumb();
  void ComboArrowIsScaledToScrollBarByClientHeight();
  void TooltipSettingsFromTheConfiguration();
  void TooltipWrapsAtTheConfiguredWidth();
  void TooltipsOffShowNothing();

 private:
  // Every test shares this library: string and tooltip entries exist only for id 500, so a control
  // given string id 501 gets neither.
  Library library_{ControlPictures(), {{500, "&Go"}}, {{500, "Go somewhere far away from here"}}};
};

void SkinnedControlsTest::StatePrecedence_data() {
  QTest::addColumn<bool>("pressed");
  QTest::addColumn<bool>("disabled");
  QTest::addColumn<bool>("focused");
  QTest::addColumn<bool>("alternate");
  QTest::addColumn<int>("state");
  // Each row adds one more flag, so each row shows the new flag outranking all the earlier ones:
  // alternate > pressed > disabled > focused > normal.
  QTest::newRow("nothing") << false << false << false << false << int(kStateNormal);
  QTest::newRow("focused") << false << false << true << false << int(kStateFocused);
  QTest::newRow("disabled beats focused") << false << true << true << false << int(kStateDisabled);
  QTest::newRow("pressed beats disabled") << true << true << true << false << int(kStatePressed);
  QTest::newRow("alternate beats all") << true << true << true << true << int(kStateAlternate);
}

void SkinnedControlsTest::StatePrecedence() {
  QFETCH(bool, pressed);
  QFETCH(bool, disabled);
  QFETCH(bool, focused);
  QFETCH(bool, alternate);
  QFETCH(int, state);
  // The flags are passed in the column order: pressed, disabled, focused, alternate.
  QCOMPARE(int(ChooseSkinState({pressed, disabled, focused, alternate})), state);
}

void SkinnedControlsTest::PictureOfEachStateAndFallbacks() {
  QWidget parent;
  SkinnedSwitchButton button(library_.App());
  // 6 is the four "off" pictures (500, 1500, 3500, 4500) plus the two "on" ones (501, 1501); the
  // unrelated 269 is not counted.
  QCOMPARE(button.Look().LoadStateImages(500, true), 6);
  // On success Create returns 1 and sizes the control from its picture, giving 20 x 10.
  QCOMPARE(button.Create(&parent, 500, 0, 0, 500), 1);
  QCOMPARE(button.size(), QSize(20, 10));
  QCOMPARE(Shown(button, button, kStateNormal), kRed);
  QCOMPARE(Shown(button, button, kStatePressed), kGreen);
  QCOMPARE(Shown(button, button, kStateDisabled), kGrey);
  QCOMPARE(Shown(button, button, kStateAlternate), kYellow);
  // No focused picture and no fill colour: the normal picture.
  QCOMPARE(Shown(button, button, kStateFocused), kRed);
  // The fill colour is given as RGB without alpha. The check against QColor(...).rgba(), which has
  // alpha 255, shows that it is painted opaque.
  button.Look().SetFillColour(kStateFocused, 0x123456);
  QCOMPARE(Shown(button, button, kStateFocused), QColor(0x12, 0x34, 0x56).rgba());

  button.SetOn(true);
  QCOMPARE(Shown(button, button, kStateNormal), kBlue);
  QCOMPARE(Shown(button, button, kStatePressed), kWhite);
  // A missing "on" picture of a state shows the "on" normal one: the
  // position is what a switch must not hide.
  QCOMPARE(Shown(button, button, kStateDisabled), kBlue);
  // With no "on" pictures at all, the "off" ones stand in.
  SkinnedSwitchButton plain(library_.App());
  // This switch never calls LoadStateImages. Its red therefore comes from the "off" pictures that
  // Create loads for id 500.
  plain.Create(&parent, 500, 0, 0, 500);
  plain.SetOn(true);
  QCOMPARE(Shown(plain, plain, kStateNormal), kRed);

  // The state the control is in now.
  button.SetOn(false);
  // CurrentState reads the widget itself: down gives pressed and not enabled gives disabled.
  // Alternate still wins while the button is disabled.
  QCOMPARE(int(button.CurrentState()), int(kStateNormal));
  button.setDown(true);
  QCOMPARE(int(button.CurrentState()), int(kStatePressed));
  button.setDown(false);
  button.setEnabled(false);
  QCOMPARE(int(button.CurrentState()), int(kStateDisabled));
  button.SetAlternate(true);
  QCOMPARE(int(button.CurrentState()), int(kStateAlternate));
}

void SkinnedControlsTest::ShapeFollowsTheStatePicture() {
  QWidget parent;
  SkinnedButton button(library_.App());
  button.Look().LoadStateImages(500, false);
  button.Create(&parent, 500, 3, 4, 500);
  // Create's third and fourth arguments place the control inside its parent.
  QCOMPARE(button.pos(), QPoint(3, 4));
  // The normal picture's transparent corner is outside the control.
  QVERIFY(!button.mask().contains(QPoint(0, 0)));
  QVERIFY(button.mask().contains(QPoint(1, 0)));
  // The pressed picture 1500 is opaque everywhere. setDown alone leaves the mask as it was, and
  // only the paint done by grab() widens the mask to cover (0, 0).
  button.setDown(true);
  button.grab();  // paints, which shapes the control for its state
  QVERIFY(button.mask().contains(QPoint(0, 0)));
}

void SkinnedControlsTest::SwitchMovesOnlyWhenTheOwnerFlipsIt() {
  CommandSink parent;
  SkinnedSwitchButton button(library_.App());
  button.Create(&parent, 500, 0, 0, 500);
  QVERIFY(!button.IsOn());
  // A click reports command 500 to the parent but leaves the switch off; only Toggle changes the
  // position.
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 5));
  QCOMPARE(parent.commands, std::vector<unsigned>{500});
  QVERIFY(!button.IsOn());
  // Toggle returns the new position: true after the first call, false after the second.
  QCOMPARE(button.Toggle(), true);
  QVERIFY(button.IsOn());
  QVERIFY(button.isChecked());  // what screen readers are told
  QCOMPARE(button.Toggle(), false);
}

void SkinnedControlsTest::ClickSpaceAndEnterSendTheCommand() {
  CommandSink parent;
  SkinnedButton button(library_.App());
  button.Create(&parent, 500, 0, 0, 500);
  // Key clicks need a shown window and a focused button. A mouse click alone would work without
  // them.
  parent.show();
  QVERIFY(QTest::qWaitForWindowExposed(&parent));
  QVERIFY(button.focusPolicy() & Qt::TabFocus);
  button.setFocus();
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 5));
  QTest::keyClick(&button, Qt::Key_Space);
  QTest::keyClick(&button, Qt::Key_Return);
  // QTRY_COMPARE keeps processing events until all three commands are recorded or it times out:
  // one each from the click, Space and Return.
  QTRY_COMPARE(parent.commands, (std::vector<unsigned>{500, 500, 500}));
  button.setEnabled(false);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 5));
  // A disabled button sends nothing, so the count stays at 3.
  QCOMPARE(parent.commands.size(), size_t(3));
}

void SkinnedControlsTest::CaptionAndAccessibleNameFromTheStrings() {
  QWidget parent;
  SkinnedButton named(library_.App()), unnamed(library_.App());
  named.Create(&parent, 500, 0, 0, 500);
  unnamed.Create(&parent, 500, 0, 0, 501);
  QCOMPARE(named.Look().Caption(), QStringLiteral("&Go"));
  QCOMPARE(named.text(), QStringLiteral("&Go"));
  // The accessible name is the caption without its '&' mnemonic marker.
  QCOMPARE(named.accessibleName(), QStringLiteral("Go"));
  QCOMPARE(named.TooltipText(), QStringLiteral("Go somewhere far away from here"));
  QVERIFY(unnamed.Look().Caption().isEmpty());
  QVERIFY(unnamed.TooltipText().isEmpty());
}

void SkinnedControlsTest::SliderLabelsTicksAndThumb_data() {
  QTest::addColumn<int>("minimum");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("interval");
  QTest::addColumn<int>("ticks");
  QTest::addColumn<QString>("min_text");
  QTest::addColumn<QString>("max_text");
  // Worked tick counts. 0..100 by 10 gives 0, 10, ..., 100, which is 11. -5..5 by 5 gives -5, 0,
  // 5, which is 3. 0..10 by 4 gives 0, 4, 8 plus a final tick at 10, which is 4. An interval of 0
  // gives none.
  QTest::newRow("0-100 by 10") << 0 << 100 << 10 << 11 << "0"
                               << "100";
  QTest::newRow("negative") << -5 << 5 << 5 << 3 << "-5"
                            << "5";
  QTest::newRow("uneven: last at the end") << 0 << 10 << 4 << 4 << "0"
                                           << "10";
  QTest::newRow("no ticks") << 1 << 60 << 0 << 0 << "1"
                            << "60";
}

void SkinnedControlsTest::SliderLabelsTicksAndThumb() {
  QFETCH(int, minimum);
  QFETCH(int, maximum);
  QFETCH(int, interval);
  QFETCH(int, ticks);
  QFETCH(QString, min_text);
  QFETCH(QString, max_text);
  const QSize size(200, 40), thumb(10, 16);
  const SliderLayout at_min = LayoutSlider(size, Qt::Horizontal, minimum, maximum, minimum, interval, thumb, 12);
  const SliderLayout at_max = LayoutSlider(size, Qt::Horizontal, minimum, maximum, maximum, interval, thumb, 12);
  QCOMPARE(at_min.min_text, min_text);
  QCOMPARE(at_min.max_text, max_text);
  QCOMPARE(int(at_min.ticks.size()), ticks);
  // The thumb is centred on the channel's ends at the range's ends, the
  // labels under those ends and under the channel.
  QCOMPARE(Middle(at_min.thumb).x(), at_min.channel.left());
  QCOMPARE(Middle(at_max.thumb).x(), at_max.channel.right());
  QVERIFY(at_min.min_label.left() <= at_min.channel.left() && at_min.channel.left() <= at_min.min_label.right());
  QVERIFY(at_min.max_label.left() <= at_min.channel.right() && at_min.channel.right() <= at_min.max_label.right());
  QVERIFY(at_min.min_label.top() > at_min.channel.bottom());
  QVERIFY(QRect(QPoint(0, 0), size).contains(at_min.max_label));
  if (ticks) {
    // The outer ticks sit on the channel's ends even in the uneven row, where the last tick marks
    // 10 rather than 12.
    QCOMPARE(at_min.ticks.front().x1(), at_min.channel.left());
    QCOMPARE(at_min.ticks.back().x1(), at_min.channel.right());
  }
  // Vertical: the same ticks down the height and no labels.
  const SliderLayout vertical =
      LayoutSlider(QSize(40, 200), Qt::Vertical, minimum, maximum, maximum, interval, thumb, 0);
  QCOMPARE(int(vertical.ticks.size()), ticks);
  QVERIFY(vertical.min_text.isEmpty());
  // At the maximum, the vertical thumb is centred on the channel's bottom edge.
  QCOMPARE(Middle(vertical.thumb).y(), vertical.channel.bottom());
}

void SkinnedControlsTest::ComboArrowIsScaledToScrollBarByClientHeight() {
  QWidget parent;
  SkinnedComboBox combo(library_.App());
  combo.Create(&parent, 0, 0, 150, 24, 0);
  // SetArrowImage returns 1 for a picture the library has (269) and 0 for one it lacks (9999). In
  // the second case the arrow image is cleared to null.
  QCOMPARE(combo.SetArrowImage(269, 3, 0.5), 1);
  const int scroll_bar = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
  // The arrow is as wide as the style's scroll bar and as tall as the client area: the height
  // minus kEdge on each side.
  QCOMPARE(combo.ArrowSize(), QSize(scroll_bar, 24 - 2 * SkinnedComboBox::kEdge));
  QCOMPARE(combo.ArrowImage().size(), combo.ArrowSize());
  // Sampling the arrow's middle shows the blue, opaque picture 269 survived scaling; the
  // thresholds allow for smoothing.
  const QColor middle = combo.ArrowImage().pixelColor(scroll_bar / 2, 10);
  QVERIFY(middle.blue() > 240 && middle.alpha() > 240 && middle.red() < 10);
  // A resize rescales the arrow at once. From 24 - 2 * kEdge at height 24 and 26 at height 30,
  // kEdge is 2.
  combo.resize(150, 30);
  QCOMPARE(combo.ArrowImage().size(), QSize(scroll_bar, 26));
  QCOMPARE(combo.SetArrowImage(9999, 3, 0.5), 0);
  QVERIFY(combo.ArrowImage().isNull());
}

void SkinnedControlsTest::TooltipSettingsFromTheConfiguration() {
  const QString path = library_.Dir() + QStringLiteral("/lumetto.cfg");
  // An empty configuration file; with no keys the policy falls back to display on and width 600.
  QFile(path).open(QIODevice::WriteOnly);
  APP_CFG::IniFile file;
  // SetPath takes a wide-character path and returns 1 on success.
  QCOMPARE(file.SetPath(path.toStdWString().c_str()), 1);
  TooltipPolicy policy = TooltipPolicy::From(file);
  QVERIFY(policy.display);
  QCOMPARE(policy.max_width, 600);
  // Display is written as 0 and the size as 250; reading the policy again shows that both keys are
  // read.
  file.WriteBool(config::kTooltips, config::kDisplay, 0);
  file.WriteInt(config::kTooltips, config::kSize, 250);
  policy = TooltipPolicy::From(file);
  QVERIFY(!policy.display);
  QCOMPARE(policy.max_width, 250);
}

void SkinnedControlsTest::TooltipWrapsAtTheConfiguredWidth() {
  const QFontMetrics metrics(QToolTip::font());
  const QString text = QStringLiteral("Step out of the picture, then Lumetto learns the scene behind you");
  const int whole = metrics.horizontalAdvance(text);
  // Text that fits in the width, here with 10 pixels spare, comes back unchanged.
  QCOMPARE(WrapTooltip(text, metrics, whole + 10), text);
  for (int width : {whole / 2, whole / 4}) {
    const QStringList lines = WrapTooltip(text, metrics, width).split(u'\n');
    // Width whole / 2 needs at least 2 lines and whole / 4 at least 4. The join back with spaces
    // equals the original text, which shows wrapping only turns spaces into line breaks.
    QVERIFY(lines.size() >= whole / width);
    for (const QString& line : lines) QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    QCOMPARE(lines.join(u' '), text);
  }
  // A word wider than the line is broken, and nothing is lost.
  const QString word(40, u'W');
  // At a third of the word's width, the 40-letter word needs at least three pieces. Joined with
  // nothing they give the word back, so breaking inside a word adds and drops no characters.
  const QStringList pieces = WrapTooltip(word, metrics, metrics.horizontalAdvance(word) / 3).split(u'\n');
  QVERIFY(pieces.size() >= 3);
  QCOMPARE(pieces.join(QString()), word);
}

void SkinnedControlsTest::TooltipsOffShowNothing() {
  QWidget parent;
  SkinnedButton button(library_.App());
  button.Create(&parent, 500, 0, 0, 500);
  parent.show();
  QVERIFY(QTest::qWaitForWindowExposed(&parent));
  // A tooltip request at (5, 5), inside the 20 x 10 button, with its matching global position.
  QHelpEvent request(QEvent::ToolTip, QPoint(5, 5), button.mapToGlobal(QPoint(5, 5)));
  QVERIFY(ShowTooltip(&button, &request, button.TooltipText(), TooltipPolicy{true, 600}));
  QTRY_VERIFY(QToolTip::isVisible());
  QCOMPARE(QToolTip::text(), button.TooltipText());
  // ShowTooltip still returns true when tooltips are off. It hides the tooltip that is showing
  // instead of showing the text.
  QVERIFY(ShowTooltip(&button, &request, button.TooltipText(), TooltipPolicy{false, 600}));
  QTRY_VERIFY(!QToolTip::isVisible());
}

QTEST_MAIN(SkinnedControlsTest)
#include "skinned_controls_test.moc"
