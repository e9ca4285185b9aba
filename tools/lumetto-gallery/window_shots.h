// Screenshots of the gallery's windows: one PNG per window, the parts
// outside its shape transparent, and a list of the windows with the image
// each was shaped from (0 for none).
#pragma once

#include <QString>
#include <QWidget>

// Writes DIR/NAME.png and appends "NAME IMAGE" to DIR/windows.txt.
bool WriteShot(QWidget* window, const QString& dir, const QString& name, unsigned image_id);
// The same, grabbed from the screen (for windows the toolkit does not paint
// itself, such as the web page).
bool WriteScreenShot(QWidget* window, const QString& dir, const QString& name);
