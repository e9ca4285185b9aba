/*
 * Builds one window holding a grid of skinned controls: a header row of state names, then per
 * control its name, one still picture per state and the live control in the last column. Each
 * control is made with a scratch widget as parent and collected in a Row; AddRow draws the state
 * pictures and then reparents the control into a holder cell before the scratch widget goes out of
 * scope. The transparent static control is made straight in its own holder, so its row has only a
 * name and the live control.
 */
#include "control_sheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include "lumetto/framework/skinned_button.h"
#include "lumetto/framework/skinned_combo_box.h"
#include "lumetto/framework/skinned_menu_item.h"
#include "lumetto/framework/skinned_slider.h"
#include "lumetto/framework/skinned_static_control.h"
#include "lumetto/framework/skinned_switch_button.h"
#include "lumetto/framework/transparent_static_control.h"

namespace {

using lumetto::SkinnedControl;

// The shell window's state colour, so the sheet looks like the controls' home.
constexpr uint32_t kBackground = 0x858585;
// Indexed by state from 0 to kSkinStateCount - 1, so it must hold at least kSkinStateCount names.
const char* const kStateNames[] = {"normal", "pressed", "focused", "disabled", "alternate"};

// The control drawn in a state, clipped to that state's shape.
QLabel* Picture(const SkinnedControl& control, const QWidget& widget, int state) {
  // Sized to the widget so every state picture matches the live control beside it.
  QPixmap pixmap(widget.size());
  pixmap.fill(Qt::transparent);
  {
    // The painter lives in its own block so it has finished before the pixmap is handed to the
    // label.
    QPainter painter(&pixmap);
    // Controls shaped by their images show only their shape.
    if (!widget.mask().isEmpty()) {
      QRegion shape = control.Look().Shape(state);
      // A state with no shape of its own borrows the normal state's; if that is empty too, nothing
      // is clipped.
      if (shape.isEmpty()) shape = control.Look().Shape(lumetto::kStateNormal);
      if (!shape.isEmpty()) painter.setClipRegion(shape);
    }
    control.PaintState(painter, state);
  }
  auto* label = new QLabel;
  label->setPixmap(pixmap);
  return label;
}

// control is what draws the states, widget is what is sized, masked and shown live; every row made
// here points both at the same object.
struct Row {
  QString name;
  SkinnedControl* control;
  QWidget* widget;
};

// Column 0 holds the name, columns 1 to kSkinStateCount the states, and the column after them the
// live control; the pictures are drawn before the control is moved.
void AddRow(QGridLayout* grid, int row, const Row& r) {
  grid->addWidget(new QLabel(r.name), row, 0);
  for (int state = 0; state < lumetto::kSkinStateCount; ++state)
    grid->addWidget(Picture(*r.control, *r.widget, state), row, state + 1);
  auto* holder = new QWidget;
  // The control is placed by hand, not by a layout, so the holder's minimum size is what keeps the
  // grid cell from shrinking below it.
  holder->setMinimumSize(r.widget->size());
  r.widget->setParent(holder);
  r.widget->move(0, 0);
  r.widget->show();
  grid->addWidget(holder, row, lumetto::kSkinStateCount + 1);
}

}  // namespace

// Returns a top-level widget that the caller owns and shows.
QWidget* MakeControlSheet(APP_CFG::Application& app) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("controls"));
  sheet->setWindowTitle(QStringLiteral("Skinned controls"));
  // Without auto-fill the palette's Window colour would not be painted behind the grid.
  sheet->setAutoFillBackground(true);
  QPalette palette = sheet->palette();
  palette.setColor(QPalette::Window, lumetto::SkinColour(kBackground));
  palette.setColor(QPalette::WindowText, Qt::white);
  sheet->setPalette(palette);
  auto* grid = new QGridLayout(sheet);
  grid->setHorizontalSpacing(14);
  for (int state = 0; state < lumetto::kSkinStateCount; ++state)
    grid->addWidget(new QLabel(QString::fromLatin1(kStateNames[state])), 0, state + 1);
  grid->addWidget(new QLabel(QStringLiteral("live")), 0, lumetto::kSkinStateCount + 1);
  // Each control sits in a scratch parent while it is made; AddRow moves it.
  QWidget scratch;
  std::vector<Row> rows;

  auto* close = new lumetto::SkinnedButton(app);
  close->Look().LoadStateImages(127, false);
  close->Create(&scratch, 127, 0, 0, 129);
  rows.push_back({QStringLiteral("button 129"), close, close});

  // The off and on switch states get a row each, built identically apart from SetOn.
  for (bool on : {false, true}) {
    auto* pane = new lumetto::SkinnedSwitchButton(app);
    pane->Look().LoadStateImages(154, true);
    pane->Create(&scratch, 154, 0, 0, 152);
    pane->SetOn(on);
    rows.push_back({on ? QStringLiteral("pane 152 on") : QStringLiteral("pane 152 off"), pane, pane});
  }

  for (bool on : {false, true}) {
    auto* sw = new lumetto::SkinnedSwitchButton(app);
    sw->Look().LoadStateImages(136, true);
    sw->Create(&scratch, 136, 0, 0, 283);
    // Only the normal state's text colour is set.
    sw->Look().SetTextColour(lumetto::kStateNormal, 0xFFFFFF);
    // Clear of the light at the switch's left.
    sw->Look().SetCaptionOffset(QPoint(8, 0));
    sw->SetOn(on);
    rows.push_back({on ? QStringLiteral("switch 283 on") : QStringLiteral("switch 283 off"), sw, sw});
  }

  auto* radio = new lumetto::SkinnedSwitchButton(app);
  radio->Look().LoadStateImages(150, true);
  radio->Create(&scratch, 150, 0, 0, 149);
  radio->SetCaptionShown(false);
  rows.push_back({QStringLiteral("radio 149"), radio, radio});

  auto* title = new lumetto::SkinnedStaticControl(app);
  title->Look().SetFillColour(lumetto::kStateNormal, 0xFFFFFF);
  title->Look().SetTextColour(lumetto::kStateNormal, 0xF3F44A);
  title->Create(&scratch, 278, 0, 0, 105);
  rows.push_back({QStringLiteral("title 105"), title, title});

  auto* slider = new lumetto::SkinnedSlider(app);
  slider->Create(&scratch, 150, 0, 0, 160, 40, 0);
  slider->setRange(0, 100);
  slider->setTickInterval(10);
  slider->setValue(30);
  slider->Look().SetTextColour(lumetto::kStateNormal, 0xFFFFFF);
  rows.push_back({QStringLiteral("slider"), slider, slider});

  auto* combo = new lumetto::SkinnedComboBox(app);
  combo->Create(&scratch, 0, 0, 180, 22, 0);
  combo->SetArrowImage(269, 3, 0.5);
  combo->addItems({QStringLiteral("<no camera>"), QStringLiteral("USB camera")});
  rows.push_back({QStringLiteral("combo box"), combo, combo});

  auto* item = new lumetto::SkinnedMenuItem(app);
  item->Create(&scratch, 0, 0, 222);
  rows.push_back({QStringLiteral("menu item 222"), item, item});

  // Row 0 is the header, so control rows start at 1.
  int row = 1;
  for (const Row& r : rows) AddRow(grid, row++, r);

  // Made after all Rows, it takes the next free row and gets no state pictures.
  auto* text = new lumetto::TransparentStaticControl(app);
  text->Look().SetTextColour(lumetto::kStateNormal, 0xFFFFFF);
  text->ApplyLook();
  auto* holder = new QWidget;
  holder->setMinimumSize(120, 20);
  text->Create(holder, 0, 0, 148);
  grid->addWidget(new QLabel(QStringLiteral("transparent 148")), row, 0);
  grid->addWidget(holder, row, lumetto::kSkinStateCount + 1);
  return sheet;
}
