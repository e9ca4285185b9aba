// Whether the controls' tooltips show and how wide they may grow, from
// lumetto.cfg ("Tooltips"/"display", default on; "Tooltips"/"size", default
// 600 pixels), read each time a tooltip is about to show so that a changed
// file takes effect at once.
#pragma once

#include <QFontMetrics>
#include <QString>

class QHelpEvent;
class QWidget;

namespace APP_CFG {
class Application;
class IniFile;
}  // namespace APP_CFG

namespace lumetto {

struct TooltipPolicy {
  bool display = true;
  int max_width = 600;

  // The defaults without a configuration file.
  static TooltipPolicy From(const APP_CFG::Application& application);
  static TooltipPolicy From(const APP_CFG::IniFile& file);
};

// The text broken into lines no wider than max_width pixels, at blanks where
// it can be; a word wider than the line is broken where it must be.
QString WrapTooltip(const QString& text, const QFontMetrics& metrics, int max_width);

// Answers a tooltip request over widget: shows text wrapped by the policy,
// or nothing when tooltips are off or text is empty. Returns true when the
// request is answered (shown or deliberately not).
bool ShowTooltip(QWidget* widget, const QHelpEvent* request, const QString& text, const TooltipPolicy& policy);

}  // namespace lumetto
