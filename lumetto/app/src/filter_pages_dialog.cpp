/*
 * Builds a tabbed dialog from FilterPages, with a check box or line edit per field, and moves
 * values between those controls and the camera through an IPropertySetter. The constructor records
 * each field with its control in bound_, then calls Load, which reads every setting into the
 * controls. Apply writes them all back, and OK applies and then closes. Defaults only refills the
 * non-text controls and writes nothing until Apply. kResetBackground works as an action: its box
 * always loads unticked and is written after every other field.
 */
#include "lumetto_app/filter_pages_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "graphkit/property_setter.h"
#include "lumetto_app/ui_text.h"

namespace lumetto {

namespace {

// Paths are read up to the settings' text capacity.
constexpr int kPathCharacters = int(kTextCapacity) - 1;

QString NameOf(const FilterField& field) {
  // The reset box gets the fixed name "ResetBackground"; every other control takes its setting's
  // name.
  return field.id == kResetBackground ? QStringLiteral("ResetBackground") : QString(SettingOf(field.id).name);
}

// Returns false and leaves value untouched when the read fails or the type has no numeric form.
bool GetNumber(APP_DSHOW::IPropertySetter& setter, const SettingDescription& s, double& value) {
  switch (s.type) {
    case SettingType::kI4: {
      int32_t v = 0;
      if (!setter.GetInt32(s.id, v)) return false;
      value = v;
      return true;
    }
    case SettingType::kUI4: {
      int32_t v = 0;
      if (!setter.GetInt32(s.id, v)) return false;
      // The 32-bit value is reread as unsigned, so -1 shows as 4294967295.
      value = uint32_t(v);
      return true;
    }
    case SettingType::kUI1: {
      uint8_t v = 0;
      if (!setter.GetByte(s.id, v)) return false;
      value = v;
      return true;
    }
    // Success here is a GetBytes result of exactly 1.
    case SettingType::kR8: return setter.GetBytes(s.id, &value, sizeof value) == 1;
    default: return false;
  }
}

// Casts the value to the setting's width and returns the setter's result, or 0 for types with no
// numeric form. The one caller passes a value already clamped by StoredNumber.
int SetNumber(APP_DSHOW::IPropertySetter& setter, const SettingDescription& s, double value) {
  switch (s.type) {
    case SettingType::kI4: return setter.SetInt32(s.id, int32_t(value));
    case SettingType::kUI4: return setter.SetInt32(s.id, int32_t(uint32_t(value)));
    case SettingType::kUI1: return setter.SetByte(s.id, uint8_t(value));
    case SettingType::kR8: return setter.SetBytes(s.id, &value, sizeof value);
    default: return 0;
  }
}

}  // namespace

FilterPagesDialog::FilterPagesDialog(const APP_CFG::Application& application, APP_DSHOW::IPropertySetter& setter,
                                     QWidget* owner)
    : QDialog(owner), setter_(setter) {
  setWindowTitle(UiText(application, kTextAdvancedSettings));
  pages_ = new QTabWidget;
  for (const FilterPage& page : FilterPages()) {
    auto* tab = new QWidget;
    tab->setObjectName(page.name);
    auto* form = new QFormLayout(tab);
    for (const FilterField& field : page.fields) {
      QWidget* control = nullptr;
      if (field.control == FieldControl::kCheck) {
        control = new QCheckBox(QString(field.label));
        // A check box spans the whole row with the label as its caption; an edit gets the label in
        // the left column.
        form->addRow(control);
      } else {
        auto* edit = new QLineEdit;
        if (field.control == FieldControl::kPath) edit->setMaxLength(kPathCharacters);
        control = edit;
        form->addRow(QString(field.label), control);
      }
      control->setObjectName(NameOf(field));
      // &field points into FilterPages' static arrays, so it outlives the dialog.
      bound_.push_back({&field, control});
    }
    pages_->addTab(tab, page.title);
  }
  // While the corrected frame is shown, the background cannot be.
  auto* showCorrection = qobject_cast<QCheckBox*>(Control(kShowCorrectionResults));
  // Both ids are on the common page as check boxes, so neither lookup gives null. The link is made
  // before Load, so a loaded tick already disables the background box.
  auto* showBackground = Control(kShowBackground);
  connect(showCorrection, &QCheckBox::toggled, showBackground,
          [showBackground](bool on) { showBackground->setEnabled(!on); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(UiText(application, kTextOk));
  buttons->button(QDialogButtonBox::Cancel)->setText(UiText(application, kTextCancel));
  QPushButton* apply = buttons->addButton(UiText(application, kTextApply), QDialogButtonBox::ApplyRole);
  QPushButton* defaults = buttons->addButton(UiText(application, kTextDefaults), QDialogButtonBox::ResetRole);
  apply->setObjectName("apply");
  defaults->setObjectName("defaults");
  connect(apply, &QPushButton::clicked, this, &FilterPagesDialog::Apply);
  connect(defaults, &QPushButton::clicked, this, &FilterPagesDialog::RestoreDefaults);
  // OK writes first and then closes, even if some write failed.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
  // Wide enough for the three tabs side by side and a path in full.
  setMinimumWidth(520);
  Load();
}

// Linear search over bound_; gives null for an id on no page.
QWidget* FilterPagesDialog::Control(uint32_t id) const {
  for (const Bound& bound : bound_)
    if (bound.field->id == id) return bound.control;
  return nullptr;
}

void FilterPagesDialog::Show(const Bound& bound, double number, const std::u16string& text) {
  const FilterField& field = *bound.field;
  if (auto* box = qobject_cast<QCheckBox*>(bound.control)) {
    // An inverted box is ticked when the value is 0.
    box->setChecked((number != 0) != field.inverted);
  } else if (field.control == FieldControl::kPath) {
    static_cast<QLineEdit*>(bound.control)->setText(QString::fromStdU16String(text));
  } else {
    static_cast<QLineEdit*>(bound.control)->setText(NumberText(SettingOf(field.id), number));
  }
}

void FilterPagesDialog::Load() {
  for (const Bound& bound : bound_) {
    const SettingDescription& s = SettingOf(bound.field->id);
    // The action box is always shown unticked; a value the camera does not
    // give shows the default.
    double number = bound.field->id == kResetBackground ? 0 : s.defaultValue;
    std::u16string text;
    // A failed read leaves the text empty or the number at its default. A setting with Size() 0 is
    // not read at all.
    if (s.IsText()) setter_.GetString(s.id, text, kTextCapacity);
    else if (s.Size()) GetNumber(setter_, s, number);
    Show(bound, number, text);
  }
}

void FilterPagesDialog::RestoreDefaults() {
  // Path fields keep what is typed in them.
  for (const Bound& bound : bound_)
    if (!SettingOf(bound.field->id).IsText()) Show(bound, SettingOf(bound.field->id).defaultValue, {});
}

int FilterPagesDialog::ApplyField(const Bound& bound) {
  const FilterField& field = *bound.field;
  const SettingDescription& s = SettingOf(field.id);
  if (auto* box = qobject_cast<QCheckBox*>(bound.control)) {
    // An inverted box writes 0 when ticked and 1 when clear.
    if (field.id != kResetBackground) return setter_.SetInt32(s.id, box->isChecked() != field.inverted ? 1 : 0);
    // An unticked reset box writes nothing and counts as success. A ticked one is cleared before
    // writing, so the next Apply does not reset again.
    if (!box->isChecked()) return 1;
    box->setChecked(false);
    return setter_.SetInt32(s.id, 1);
  }
  auto* edit = static_cast<QLineEdit*>(bound.control);
  // Paths longer than kPathCharacters are cut before writing.
  if (s.IsText()) return setter_.SetString(s.id, edit->text().left(kPathCharacters).toStdU16String());
  bool adjusted = false;
  const double stored = StoredNumber(s, edit->text(), &adjusted);
  // When the text was unreadable or out of range, the edit is rewritten with the value actually
  // stored; "abc" shows the clamped form of 0.
  if (adjusted) edit->setText(NumberText(s, stored));
  return SetNumber(setter_, s, stored);
}

int FilterPagesDialog::Apply() {
  // Any write that returns 0 makes the result 0.
  int all = 1;
  // The background is learned anew only once the new values are in.
  for (const Bound& bound : bound_)
    if (bound.field->id != kResetBackground) all &= ApplyField(bound);
  for (const Bound& bound : bound_)
    if (bound.field->id == kResetBackground) all &= ApplyField(bound);
  return all;
}

}  // namespace lumetto
