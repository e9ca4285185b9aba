/*
 * Reads the tooltip settings from the configuration and shows tooltips with them. Long lines are
 * wrapped to a pixel width. Wrapping works word by word, and a word wider than a line is split
 * between characters.
 */
#include "lumetto/framework/tooltip_policy.h"

#include <QHelpEvent>
#include <QStringList>
#include <QToolTip>
#include <QWidget>

#include "corekit/application.h"
#include "lumetto/config_schema.h"

namespace lumetto {

TooltipPolicy TooltipPolicy::From(const APP_CFG::Application& application) {
  // Without a configuration file the policy keeps its default values.
  return application.HasConfigurationFile() ? From(application.GetConfigurationFile()) : TooltipPolicy{};
}

TooltipPolicy TooltipPolicy::From(const APP_CFG::IniFile& file) {
  TooltipPolicy policy;
  // Tooltips are displayed unless the file turns them off, and the width falls back to the
  // schema's default size.
  policy.display = file.GetBool(config::kTooltips, config::kDisplay, 1) != 0;
  policy.max_width = file.GetInt(config::kTooltips, config::kSize, int(config::kTooltipSize));
  return policy;
}

namespace {

// Appends word to the lines, breaking it between characters when it alone is
// wider than a line.
void AddWord(QStringList& lines, QString word, const QFontMetrics& metrics, int max_width) {
  QString& line = lines.back();
  const QString joined = line.isEmpty() ? word : line + u' ' + word;
  // For example, if "ab cd" fits but "ab cde" does not, the line stays "ab" and "cde" starts the
  // next line.
  if (metrics.horizontalAdvance(joined) <= max_width) {
    line = joined;
    return;
  }
  if (!line.isEmpty()) lines.append(QString());
  // Each pass cuts off the longest prefix that fits, with at least one character, so a word made
  // of a single too-wide character still ends the loop.
  while (metrics.horizontalAdvance(word) > max_width && word.size() > 1) {
    qsizetype fits = 1;
    while (fits < word.size() && metrics.horizontalAdvance(word.left(fits + 1)) <= max_width) ++fits;
    lines.back() = word.left(fits);
    lines.append(QString());
    word = word.mid(fits);
  }
  lines.back() = word;
}

}  // namespace

QString WrapTooltip(const QString& text, const QFontMetrics& metrics, int max_width) {
  // A width of zero or less turns wrapping off.
  if (max_width <= 0) return text;
  QStringList out;
  for (const QString& paragraph : text.split(u'\n')) {
    // Each paragraph starts with one empty line, so an empty paragraph stays as a blank line, and
    // runs of spaces collapse into one.
    QStringList lines{QString()};
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) AddWord(lines, word, metrics, max_width);
    out += lines;
  }
  return out.join(u'\n');
}

bool ShowTooltip(QWidget* widget, const QHelpEvent* request, const QString& text, const TooltipPolicy& policy) {
  // Both branches return true, so the help event counts as handled even when nothing is shown.
  if (!policy.display || text.isEmpty()) {
    QToolTip::hideText();
    return true;
  }
  QToolTip::showText(request->globalPos(), WrapTooltip(text, QFontMetrics(QToolTip::font()), policy.max_width), widget);
  return true;
}

}  // namespace lumetto
