// The imaging library's window shapes on Qt widgets: shapes as regions, and
// the window interface the shape classes move and shape windows through.
#pragma once

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "pixkit/native_window.h"
#include "pixkit/shape_region.h"

namespace lumetto {

QRegion ToRegion(const APP_GUI::ShapeRegion& shape);

// A widget as the shape classes see it. The widget may go away first; every
// call on a widget that is gone fails.
class QtNativeWindow : public APP_GUI::Window::NativeWindow {
 public:
  explicit QtNativeWindow(QWidget* widget) : widget_(widget) {}

  QWidget* Widget() const { return widget_; }

  APP_GUI::Rect RectIn(const NativeWindow* coordinate_window) const override;
  bool SetGeometry(long x, long y, long width, long height) override;
  bool Move(long x, long y) override;
  bool SetShape(const APP_GUI::ShapeRegion& shape, bool redraw) override;

 private:
  QPointer<QWidget> widget_;
};

}  // namespace lumetto
