// A top-level window without the desktop's frame, shaped and painted from an
// image of the resource library, that the user can drag from any point.
#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

#include "lumetto/framework/qt_shape.h"
#include "lumetto/framework/skin_look.h"
#include "pixkit/resource_bitmaps.h"
#include "pixkit/window_region.h"

namespace APP_CFG {
class Application;
}

namespace lumetto {

class SkinnedWindow : public QWidget {
 public:
  explicit SkinnedWindow(APP_CFG::Application& application, QWidget* parent = nullptr,
                         Qt::WindowFlags flags = Qt::FramelessWindowHint);

  APP_CFG::Application& GetApplication() const { return application_; }
  SkinLook& Look() { return look_; }
  APP_GUI::Window::Region& GetRegion() { return region_; }

  // Whether partly transparent pixels of the images belong to the window
  // (on by default); set before creating.
  void EnableTranslucentRegion(bool enable);
  // Shapes the window by image_id, which it shows in state 0, sized like the
  // picture and centred on the primary screen. 0 when the image is missing: the window
  // is then a rectangle of state 0's fill colour of the given fallback size.
  int CreateCentred(unsigned image_id, QSize fallback);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  APP_CFG::Application& application_;
  SkinLook look_;
  APP_GUI::Window::ResourceMasks masks_;
  APP_GUI::Window::Region region_;
  QtNativeWindow native_;
  // Where the left button went down, while the window follows the mouse
  // itself (no window manager to move it).
  std::optional<QPoint> drag_offset_;
};

}  // namespace lumetto
