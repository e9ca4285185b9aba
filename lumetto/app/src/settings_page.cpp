/*
 * Builds a side-pane page of sliders and check boxes for the background settings and keeps them in
 * step with a property setter. Each row pairs a setting id with its label and slider. Moving a
 * slider calls Send, which turns the slider position back into the stored value and writes it as a
 * byte or a 32-bit value, depending on the setting's size. SetSetter loads the current values with
 * signals blocked, so loading sends nothing back. SetMode pins the admix and forget-time sliders
 * outside mode 0, and RestoreDefaults leaves them pinned.
 */
#include "lumetto_app/settings_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "graphkit/property_setter.h"
#include "lumetto/framework/command_event.h"
#include "lumetto/framework/skinned_slider.h"
#include "lumetto/setting_table.h"
#include "lumetto_app/filter_pages_dialog.h"
#include "lumetto_app/side_pane_commands.h"
#include "lumetto_app/ui_text.h"

namespace lumetto {

namespace {

constexpr unsigned kTextAdvanced = 390;
struct SliderText {
  uint32_t id;
  unsigned text;
};
constexpr SliderText kSliders[] = {
    {kNewFrameAdmix, 382}, {kForgetTime, 383}, {kPixelDifferenceThreshold, 384}, {kMinimalObjectArea, 385}};
constexpr unsigned kTextGrey = 386, kTextMedian = 387;

// A slider shows the value the user thinks in where the table's scale gives
// whole numbers of a useful range (seconds for the forget time), else the
// stored value.
double SliderScale(const SettingDescription& setting) {
  // StoredValue multiplies the slider position by this, so the slider counts in units of the
  // scale. For example, a maximum of 60000 with a scale of 1000 gives 60, which is at least 10, so
  // the slider runs in thousands. A maximum of 3000 gives 3, so the slider shows stored values
  // directly.
  return setting.Controls().maximum / setting.scale >= 10 ? setting.scale : 1;
}

}  // namespace

SettingsPage::SettingsPage(APP_CFG::Application& application, QWidget* parent)
    : QWidget(parent), application_(application) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(1);
  for (const SliderText& s : kSliders) {
    const SettingDescription& setting = SettingOf(s.id);
    const SettingRange range = setting.Controls().Scaled(SliderScale(setting));
    auto* label = new QLabel(UiText(application, s.text), this);
    auto* slider = new SkinnedSlider(application, this);
    slider->Create(this, 150, 0, 0, 180, 40, 0);
    slider->setFixedHeight(40);
    slider->setRange(int(range.minimum), int(range.maximum));
    // One tick per tenth of the range, at least 1: with integer division a range under 10 would
    // otherwise give 0.
    slider->setTickInterval(std::max(1, int(range.maximum - range.minimum) / 10));
    slider->Look().SetTextColour(kStateNormal, 0xFFFFFF);
    slider->setObjectName(QString::fromLatin1(setting.name));
    layout->addWidget(label);
    layout->addWidget(slider);
    rows_.push_back({s.id, label, slider});
    // Every value change is sent at once; moves made by SetStoredValue are silent because it
    // blocks the slider's signals.
    connect(slider, &QSlider::valueChanged, this, [this, id = s.id] { Send(id); });
  }
  grey_ = new QCheckBox(UiText(application, kTextGrey), this);
  median_ = new QCheckBox(UiText(application, kTextMedian), this);
  for (auto [box, id] : {std::pair{grey_, kApplyGrayBackground}, std::pair{median_, kApplyMedianFiltration}}) {
    box->setObjectName(QString::fromLatin1(SettingOf(id).name));
    layout->addWidget(box);
    connect(box, &QCheckBox::toggled, this, [this, id = id](bool on) {
      // Check boxes are sent directly as 32-bit 0 or 1, with no scale.
      if (setter_) setter_->SetInt32(id, on ? 1 : 0);
    });
  }
  layout->addStretch();
  for (unsigned command : {kSettingsDefaults, kCameraSettings}) {
    auto* button = new QPushButton(UiText(application, command), this);
    button->setObjectName(QStringLiteral("command%1").arg(command));
    layout->addWidget(button);
    // These commands are posted to the parent widget; the page itself does not act on them.
    connect(button, &QPushButton::clicked, this, [this, command] { PostCommand(parentWidget(), command); });
  }
  auto* advanced = new QPushButton(UiText(application, kTextAdvanced), this);
  advanced->setObjectName(QStringLiteral("advanced"));
  layout->addWidget(advanced);
  connect(advanced, &QPushButton::clicked, this, [this] {
    if (!setter_) return;
    FilterPagesDialog pages(application_, *setter_, window());
    pages.exec();
    // Values are read again after the dialog, which may have changed settings through the same
    // setter.
    SetSetter(setter_);
  });
}

SkinnedSlider* SettingsPage::Slider(uint32_t id) const {
  for (const Row& row : rows_)
    if (row.id == id) return row.slider;
  return nullptr;
}

QCheckBox* SettingsPage::Switch(uint32_t id) const {
  return id == kApplyGrayBackground ? grey_ : id == kApplyMedianFiltration ? median_ : nullptr;
}

int32_t SettingsPage::StoredValue(uint32_t id) const {
  const SkinnedSlider* slider = Slider(id);
  // The result is rounded to the nearest integer; for example, slider position 30 at scale 1000
  // gives 30000. An id without a slider gives 0.
  return slider ? int32_t(std::lround(slider->value() * SliderScale(SettingOf(id)))) : 0;
}

void SettingsPage::SetStoredValue(uint32_t id, double stored) {
  if (SkinnedSlider* slider = Slider(id)) {
    const QSignalBlocker quiet(slider);
    // Rounding halves away from zero: a stored 45500 at scale 1000 puts the slider at 46.
    slider->setValue(int(std::lround(stored / SliderScale(SettingOf(id)))));
  }
}

void SettingsPage::Send(uint32_t id) {
  if (!setter_) return;
  const int32_t value = StoredValue(id);
  // One-byte settings go through SetByte as uint8_t; all others go through SetInt32.
  if (SettingOf(id).Size() == 1) setter_->SetByte(id, uint8_t(value));
  else setter_->SetInt32(id, value);
}

void SettingsPage::SetSetter(APP_DSHOW::IPropertySetter* setter) {
  setter_ = setter;
  setEnabled(setter != nullptr);
  if (!setter) return;
  for (const Row& row : rows_) {
    const SettingDescription& setting = SettingOf(row.id);
    int32_t value = int32_t(setting.defaultValue);
    uint8_t byte = 0;
    // A value the setter cannot read leaves that slider where it was; the table default assigned
    // above is not applied in that case.
    if (setting.Size() == 1 ? setter->GetByte(row.id, byte) : setter->GetInt32(row.id, value)) {
      if (setting.Size() == 1) value = byte;
      SetStoredValue(row.id, value);
    }
  }
  for (QCheckBox* box : {grey_, median_}) {
    const uint32_t id = box == grey_ ? kApplyGrayBackground : kApplyMedianFiltration;
    int32_t value = 0;
    const QSignalBlocker quiet(box);
    // A check box whose value cannot be read shows the table's default.
    box->setChecked(setter->GetInt32(id, value) ? value != 0 : SettingOf(id).defaultValue != 0);
  }
}

void SettingsPage::SetMode(int mode, bool send) {
  mode_ = mode;
  const bool free = mode == 0;
  if (!free) {
    // Outside mode 0, admix is pinned to 0 and forget time to its maximum. These moves are silent
    // and reach the setter only when send is true.
    SetStoredValue(kNewFrameAdmix, 0);
    SetStoredValue(kForgetTime, SettingOf(kForgetTime).Controls().maximum);
  }
  for (const Row& row : rows_)
    if (row.id == kNewFrameAdmix || row.id == kForgetTime) {
      row.slider->setEnabled(free);
      row.label->setEnabled(free);
    }
  if (!send) return;
  Send(kNewFrameAdmix);
  Send(kForgetTime);
}

void SettingsPage::RestoreDefaults() {
  for (const Row& row : rows_) {
    // Outside mode 0 the pinned sliders keep their pinned values instead of taking defaults.
    if (mode_ != 0 && (row.id == kNewFrameAdmix || row.id == kForgetTime)) continue;
    SetStoredValue(row.id, SettingOf(row.id).defaultValue);
    Send(row.id);
  }
  for (QCheckBox* box : {grey_, median_}) {
    const QSignalBlocker quiet(box);
    // Check boxes are reset with signals blocked, so unlike the sliders their defaults are not
    // sent to the setter here.
    box->setChecked(SettingOf(box == grey_ ? kApplyGrayBackground : kApplyMedianFiltration).defaultValue != 0);
  }
}

}  // namespace lumetto
