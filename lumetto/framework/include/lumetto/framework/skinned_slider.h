// A slider with a drawn channel, tick marks and the minimum and maximum
// written under the channel's ends; the thumb is the state image, centred on
// the value's position. Keyboard and wheel behave as the toolkit's slider.
#pragma once

#include <QSlider>
#include <vector>

#include "lumetto/framework/skinned_control.h"

namespace lumetto {

// Where the parts of a slider go in its rectangle.
struct SliderLayout {
  QRect channel;
  std::vector<QLine> ticks;
  QRect thumb;
  // Horizontal sliders only: the "%d" texts and their boxes.
  QString min_text, max_text;
  QRect min_label, max_label;
};

inline constexpr uint32_t kSliderChannelColour = 0x787878;
inline constexpr int kSliderTickLength = 4;

// A tick at min, at every tick_interval after it and at max; none when
// tick_interval is 0 or less. label_height is reserved under a horizontal
// slider for the texts.
SliderLayout LayoutSlider(QSize size, Qt::Orientation orientation, int minimum, int maximum, int value,
                          int tick_interval, QSize thumb, int label_height);

class SkinnedSlider : public QSlider, public SkinnedControl {
 public:
  explicit SkinnedSlider(APP_CFG::Application& application, QWidget* parent = nullptr);

  // At (x, y) in parent, of the given size; the thumb is image_id.
  int Create(QWidget* parent, unsigned image_id, int x, int y, int width, int height, unsigned command);

  SliderLayout Layout() const;
  void PaintState(QPainter& painter, int state) const override;

 protected:
  ItemState CurrentItemState() const override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int ValueAt(QPoint point) const;
};

}  // namespace lumetto
