/*
 * Reads a page size written as [width,height] inside a comment, using kDefaultPageSize for any
 * field that is missing or bad. It then scales that size from 96 dpi to the screen.
 */
#include "lumetto/framework/page_size.h"

#include <cmath>

namespace lumetto {

namespace {

constexpr int kMaxDigits = 9;

int Number(const QString& text, int fallback) {
  bool ok = false;
  // At most nine characters are parsed, so the number stays within int. Zero, a negative value or
  // non-numeric text gives the fallback.
  const int value = text.trimmed().left(kMaxDigits).toInt(&ok);
  return ok && value > 0 ? value : fallback;
}

}  // namespace

QSize PageSizeFromComment(const QString& comment) {
  const qsizetype open = comment.indexOf(u'[');
  const qsizetype comma = open < 0 ? -1 : comment.indexOf(u',', open + 1);
  const qsizetype close = comma < 0 ? -1 : comment.indexOf(u']', comma + 1);
  // Example: "size [640,480]" gives 640x480, and "[640,x]" gives 640 by the default height. A
  // missing bracket or comma gives the whole default.
  if (close < 0) return kDefaultPageSize;
  return QSize(Number(comment.mid(open + 1, comma - open - 1), kDefaultPageSize.width()),
               Number(comment.mid(comma + 1, close - comma - 1), kDefaultPageSize.height()));
}

QSize ScaleToScreen(QSize page, double dpi_x, double dpi_y) {
  // Example: 500 wide at 144 dpi gives 500 * 144 / 96 = 750; the result is truncated toward zero.
  return QSize(int(page.width() * dpi_x / 96.0), int(page.height() * dpi_y / 96.0));
}

}  // namespace lumetto
