// The mixing filter's three property pages as data: which setting each
// control shows. Names, types, ranges, scales and defaults are the settings
// table's; this file only places them on the pages.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "lumetto/setting_table.h"

namespace lumetto {

enum class FieldControl { kCheck, kNumber, kPath };

struct FilterField {
  const char* label;
  uint32_t id;
  FieldControl control;
  // "Do nothing" is the filter's bypass, which the camera switches through
  // "ApplySkins": ticked means skins off.
  bool inverted = false;
};

struct FilterPage {
  const char* name;   // the page's own name
  const char* title;  // its tab
  std::span<const FilterField> fields;
};

const std::array<FilterPage, 3>& FilterPages();

// A number as the pages show it, in the filter's units (stored / scale):
// integers as "%d", fractions as "%0.1f" unless that would lose the value.
QString NumberText(const SettingDescription& setting, double stored);
// The stored value of typed text (text that is no number counts as 0),
// brought within the range the controls offer; adjusted says whether the
// value taken is other than the one typed.
double StoredNumber(const SettingDescription& setting, const QString& text, bool* adjusted);

}  // namespace lumetto
