// Pictures of the shell window for tests and documentation: the window with
// its panes closed, then with the side pane open on each of its pages and on
// either side, each a PNG with the window's shape as its transparency.
#pragma once

#include <QImage>
#include <QString>

#include "lumetto/startup.h"

class QWidget;

namespace lumetto {

// The window as it shows, its shape's outside transparent.
QImage ShapedPicture(QWidget* window);

// Starts the application without a splash, the welcome check or the
// single-instance check, writes the pictures into dir and returns 0 when
// every one was written, 1 otherwise.
int WriteScreenshots(const StartupFolders& folders, const QString& dir);

}  // namespace lumetto
