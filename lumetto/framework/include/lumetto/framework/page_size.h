// The size a web page asks for in its first comment: "[width,height]"
// somewhere in the comment's text. Pages without one get 640 x 480.
#pragma once

#include <QSize>
#include <QString>

namespace lumetto {

inline constexpr QSize kDefaultPageSize(640, 480);

// The numbers between the first "[" and the "," after it, and between that
// "," and the "]" after it, each read from at most its first 9 digits. A
// comment without the three marks, or a number that is not one above 0,
// leaves that side at the default.
QSize PageSizeFromComment(const QString& comment);

// The page size on a screen of that many dots per inch (96 keeps it).
QSize ScaleToScreen(QSize page, double dpi_x, double dpi_y);

}  // namespace lumetto
