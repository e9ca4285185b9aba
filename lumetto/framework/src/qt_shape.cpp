/*
 * Converts the imaging library's shape rectangles into a QRegion. QtNativeWindow carries out
 * rectangle queries, geometry, move and mask requests on the widget it wraps, and each request
 * returns false or an empty rectangle when there is no widget.
 */
#include "lumetto/framework/qt_shape.h"

namespace lumetto {

QRegion ToRegion(const APP_GUI::ShapeRegion& shape) {
  QRegion region;
  for (const APP_GUI::Rect& r : shape.Rects())
    region += QRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
  return region;
}

APP_GUI::Rect QtNativeWindow::RectIn(const NativeWindow* coordinate_window) const {
  if (!widget_) return {};
  // A top-level window reports its frame position; a child widget reports its global screen
  // origin.
  QPoint origin = widget_->isWindow() ? widget_->pos() : widget_->mapToGlobal(QPoint(0, 0));
  const auto* other = dynamic_cast<const QtNativeWindow*>(coordinate_window);
  // When another wrapped window is given, the origin becomes relative to that window instead.
  if (other && other->widget_) origin = other->widget_->mapFromGlobal(widget_->mapToGlobal(QPoint(0, 0)));
  // Example: origin (10,20) on a 100x50 widget gives {10,20,110,70}.
  return {origin.x(), origin.y(), origin.x() + widget_->width(), origin.y() + widget_->height()};
}

bool QtNativeWindow::SetGeometry(long x, long y, long width, long height) {
  if (!widget_) return false;
  widget_->setGeometry(int(x), int(y), int(width), int(height));
  return true;
}

bool QtNativeWindow::Move(long x, long y) {
  if (!widget_) return false;
  widget_->move(int(x), int(y));
  return true;
}

bool QtNativeWindow::SetShape(const APP_GUI::ShapeRegion& shape, bool redraw) {
  if (!widget_) return false;
  widget_->setMask(ToRegion(shape));
  if (redraw) widget_->update();
  return true;
}

}  // namespace lumetto
