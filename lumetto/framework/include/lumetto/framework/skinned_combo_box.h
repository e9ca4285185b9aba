// A drop-down list drawn in the skin's colours, whose arrow is an image
// resampled to the scroll bar's width and to the box's height less its two
// edges. The list itself and the keyboard are the toolkit's.
#pragma once

#include <QComboBox>
#include <memory>

#include "lumetto/framework/skinned_control.h"
#include "pixkit/argb_bitmap.h"

namespace lumetto {

class SkinnedComboBox : public QComboBox, public SkinnedControl {
 public:
  // The edge a sunken box keeps on each side.
  static constexpr int kEdge = 2;

  explicit SkinnedComboBox(APP_CFG::Application& application, QWidget* parent = nullptr);
  ~SkinnedComboBox() override;

  // At (x, y) in parent, of the given size, with no image of its own.
  int Create(QWidget* parent, int x, int y, int width, int height, unsigned command);
  // The arrow from image_id, resampled with the filter kind and width given;
  // 0 when the image does not load.
  int SetArrowImage(unsigned image_id, unsigned filter_kind, double filter_width);

  // The arrow's size: the scroll bar's width by the box's height less two edges.
  QSize ArrowSize() const;
  // The arrow resampled to ArrowSize (again after the box's size changed);
  // null without an arrow image.
  const QImage& ArrowImage() const;

  void PaintState(QPainter& painter, int state) const override;

 protected:
  ItemState CurrentItemState() const override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void ScaleArrow() const;

  std::unique_ptr<APP_GUI::ArgbBitmap> arrow_source_;
  unsigned filter_kind_ = 3;
  double filter_width_ = 0.5;
  mutable QImage arrow_;
};

}  // namespace lumetto
