/*
 * Saves grabs of windows as PNG files in a folder and lists each in windows.txt. WriteShot renders
 * the widget itself and makes everything outside its mask transparent; WriteScreenShot grabs what
 * the screen shows. Both go through Save, which writes the picture first and then appends the list
 * line, so the caller must remove an old list before a run.
 */
#include "window_shots.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextStream>

namespace {

bool Save(const QImage& image, const QString& dir, const QString& name, unsigned image_id) {
  if (!image.save(dir + u'/' + name + QStringLiteral(".png"))) return false;
  QFile list(dir + QStringLiteral("/windows.txt"));
  // If the append fails, false is returned although the PNG is already written.
  if (!list.open(QIODevice::Append | QIODevice::Text)) return false;
  QTextStream(&list) << name << ' ' << image_id << '\n';
  return true;
}

}  // namespace

bool WriteShot(QWidget* window, const QString& dir, const QString& name, unsigned image_id) {
  QImage image = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QRegion mask = window->mask();
  if (!mask.isEmpty()) {
    // What the window system shows of it: nothing outside the shape.
    QImage shaped(image.size(), QImage::Format_ARGB32);
    shaped.fill(Qt::transparent);
    QPainter painter(&shaped);
    // Pixels outside the mask stay as filled, fully transparent.
    painter.setClipRegion(mask);
    painter.drawImage(0, 0, image);
    painter.end();
    image = shaped;
  }
  return Save(image, dir, name, image_id);
}

bool WriteScreenShot(QWidget* window, const QString& dir, const QString& name) {
  QScreen* screen = window->screen();
  if (!screen) return false;
  return Save(screen->grabWindow(window->winId()).toImage(), dir, name, 0);
}
