#include "lumetto/framework/skinned_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "corekit/application.h"

namespace lumetto {

SkinnedWindow::SkinnedWindow(APP_CFG::Application& application, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window),
      application_(application),
      look_(application.GetResources()),
      masks_(application.GetResources()),
      region_(&masks_),
      native_(this) {
  setAttribute(Qt::WA_TranslucentBackground, false);
}

void SkinnedWindow::EnableTranslucentRegion(bool enable) {
  region_.EnableTransclusientRegion(enable ? 1 : 0);
  look_.SetTranslucentShape(enable);
}

int SkinnedWindow::CreateCentred(unsigned image_id, QSize fallback) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QPoint centre = screen ? screen->availableGeometry().center() : QPoint(fallback.width(), fallback.height());
  const int loaded = look_.SetImage(kStateNormal, image_id);
  if (!loaded) {
    region_.Create(&native_, centre.x(), centre.y(), fallback.width(), fallback.height(), 1);
    return 0;
  }
  if (!region_.CreateFromMask(&native_, image_id, centre.x(), centre.y(), 1)) return 0;
  // The shape's bounding box leaves out soft edges at the picture's sides;
  // the window covers the whole picture so that none of the shape is cut.
  const QSize size = look_.Size();
  region_.Move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
  resize(size);
  return 1;
}

void SkinnedWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  look_.PaintBackground(painter, rect(), kStateNormal);
}

void SkinnedWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // The window manager moves the window when it can; without one, the window
  // follows the mouse itself.
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  drag_offset_ = event->globalPosition().toPoint() - pos();
}

void SkinnedWindow::mouseMoveEvent(QMouseEvent* event) {
  if (drag_offset_) move(event->globalPosition().toPoint() - *drag_offset_);
}

void SkinnedWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) drag_offset_.reset();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace lumetto
