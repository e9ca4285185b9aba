// The advanced settings: the mixing filter's three property pages ("Common
// Parameters", "Move Detection Parameters", "LayerBlend Parameters") as tabs
// of one dialog over the camera's settings. The pages read the camera's
// values when the dialog opens; Apply (and OK) sends every page's values,
// each brought within the range its control offers (the box then shows the
// value taken), and learns the background anew when "New background" is
// ticked. Defaults fills in the settings table's defaults.
#pragma once

#include <QDialog>
#include <vector>

#include "lumetto_app/filter_page_fields.h"

class QTabWidget;
namespace APP_CFG {
class Application;
}
namespace APP_DSHOW {
class IPropertySetter;
}

namespace lumetto {

class FilterPagesDialog : public QDialog {
  Q_OBJECT
 public:
  FilterPagesDialog(const APP_CFG::Application& application, APP_DSHOW::IPropertySetter& setter, QWidget* owner);

  // Every control from the camera's values.
  void Load();
  // Every page to the camera; 1 when every value was taken.
  int Apply();
  void RestoreDefaults();

  QTabWidget* Pages() const { return pages_; }
  // The control of a setting, named after it ("ResetBackground" for the
  // "New background" box).
  QWidget* Control(uint32_t id) const;

 private:
  struct Bound {
    const FilterField* field;
    QWidget* control;
  };
  void Show(const Bound& bound, double number, const std::u16string& text);
  int ApplyField(const Bound& bound);

  APP_DSHOW::IPropertySetter& setter_;
  QTabWidget* pages_ = nullptr;
  std::vector<Bound> bound_;  // page by page, in the pages' order
};

}  // namespace lumetto
