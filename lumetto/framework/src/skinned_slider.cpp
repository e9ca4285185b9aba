/*
 * Draws and drives a QSlider by hand. LayoutSlider is a pure function that places the channel, the
 * thumb centred on the value and the tick lines. For horizontal sliders it also places the minimum
 * and maximum labels under the channel ends. Painting and mouse hit-testing both use its result,
 * so what is drawn matches what is clicked. The thumb is the skin's image for the current state,
 * and a left press jumps the slider straight to the pressed point.
 */
#include "lumetto/framework/skinned_slider.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace lumetto {

namespace {

// The channel's height when horizontal or its width when vertical, in pixels.
constexpr int kChannelThickness = 4;

// Position along a channel from `from` to `to` of value within the range.
int Along(int from, int to, int minimum, int maximum, int value) {
  // An empty or reversed range puts every value at the start.
  if (maximum <= minimum) return from;
  // 64-bit arithmetic stops range times length from overflowing. Example: a channel from 10 to 110
  // with range 0..50 puts value 25 at 10 + 25 * 100 / 50 = 60.
  return from + int((int64_t(value) - minimum) * (to - from) / (int64_t(maximum) - minimum));
}

}  // namespace

SliderLayout LayoutSlider(QSize size, Qt::Orientation orientation, int minimum, int maximum, int value,
                          int tick_interval, QSize thumb, int label_height) {
  SliderLayout layout;
  const bool horizontal = orientation == Qt::Horizontal;
  // The value is clamped into the range, so the thumb never lies past the channel's ends.
  value = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
  if (horizontal) {
    // The labels take the bottom label_height pixels, and the track keeps the rest, at least 1
    // pixel.
    const int track_height = std::max(size.height() - label_height, 1);
    // A margin of half the thumb's width at each end keeps the thumb inside the widget at the
    // extremes.
    const int margin = std::max(thumb.width() / 2, 1);
    const int middle = track_height / 2;
    layout.channel =
        QRect(margin, middle - kChannelThickness / 2, std::max(size.width() - 2 * margin, 1), kChannelThickness);
    const int x = Along(layout.channel.left(), layout.channel.right(), minimum, maximum, value);
    layout.thumb = QRect(x - thumb.width() / 2, middle - thumb.height() / 2, thumb.width(), thumb.height());
    // Ticks start one pixel below whichever of the thumb or the channel reaches lower; in the
    // example above the thumb bottom is 23, so ticks start at 24.
    const int tick_top = std::max(layout.thumb.bottom(), layout.channel.bottom()) + 1;
    if (tick_interval > 0 && maximum > minimum) {
      // A 64-bit counter, so adding tick_interval near the top of int cannot overflow.
      for (int64_t v = minimum; v <= maximum; v += tick_interval) {
        const int tx = Along(layout.channel.left(), layout.channel.right(), minimum, maximum, int(v));
        layout.ticks.emplace_back(tx, tick_top, tx, tick_top + kSliderTickLength - 1);
      }
      // When the interval does not divide the range, the loop misses the maximum, so a last tick
      // is added at the channel's end. For example, 0..10 with step 3 ticks at 0, 3, 6 and 9, then
      // at the end.
      if ((int64_t(maximum) - minimum) % tick_interval != 0)
        layout.ticks.emplace_back(layout.channel.right(), tick_top, layout.channel.right(),
                                  tick_top + kSliderTickLength - 1);
    }
    layout.min_text = QString::asprintf("%d", minimum);
    layout.max_text = QString::asprintf("%d", maximum);
    // Centred under the channel's ends, moved inward where they would
    // leave the slider.
    const int label_width = std::min(std::max(2 * margin, size.width() / 4), std::max(size.width() / 2, 1));
    // The labels are clamped inside the widget: min_left = max(5 - 25, 0) = 0 and max_left =
    // min(194 - 25, 150) = 150.
    const int min_left = std::max(layout.channel.left() - label_width / 2, 0);
    const int max_left = std::min(layout.channel.right() - label_width / 2, size.width() - label_width);
    // Both labels sit in the strip below the track.
    layout.min_label = QRect(min_left, track_height, label_width, label_height);
    layout.max_label = QRect(max_left, track_height, label_width, label_height);
  } else {
    // Vertical sliders get no label strip, and the channel runs down the middle of the width.
    const int margin = std::max(thumb.height() / 2, 1);
    const int middle = size.width() / 2;
    layout.channel =
        QRect(middle - kChannelThickness / 2, margin, kChannelThickness, std::max(size.height() - 2 * margin, 1));
    // The minimum at the top, as the toolkit's inverted vertical slider.
    const int y = Along(layout.channel.top(), layout.channel.bottom(), minimum, maximum, value);
    layout.thumb = QRect(middle - thumb.width() / 2, y - thumb.height() / 2, thumb.width(), thumb.height());
    // Ticks start one pixel to the right of whichever of the thumb or the channel reaches further.
    const int tick_left = std::max(layout.thumb.right(), layout.channel.right()) + 1;
    if (tick_interval > 0 && maximum > minimum) {
      for (int64_t v = minimum; v <= maximum; v += tick_interval) {
        const int ty = Along(layout.channel.top(), layout.channel.bottom(), minimum, maximum, int(v));
        layout.ticks.emplace_back(tick_left, ty, tick_left + kSliderTickLength - 1, ty);
      }
      // As in the horizontal case, an extra tick marks the maximum at the channel's bottom.
      if ((int64_t(maximum) - minimum) % tick_interval != 0)
        layout.ticks.emplace_back(tick_left, layout.channel.bottom(), tick_left + kSliderTickLength - 1,
                                  layout.channel.bottom());
    }
  }
  return layout;
}

SkinnedSlider::SkinnedSlider(APP_CFG::Application& application, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), SkinnedControl(application) {
  setFocusPolicy(Qt::StrongFocus);
}

int SkinnedSlider::Create(QWidget* parent, unsigned image_id, int x, int y, int width, int height, unsigned command) {
  // Place sizes the widget from the thumb image, which is not the slider's size.
  const int placed = Place(this, parent, image_id, x, y, command);
  // The thumb's image is not the slider's shape.
  clearMask();
  // The given size replaces the one Place set.
  resize(width, height);
  return placed;
}

SliderLayout SkinnedSlider::Layout() const {
  QSize thumb = Look().Size(CurrentState());
  // A default 11x21 thumb is used when the state has no image.
  if (thumb.isEmpty()) thumb = QSize(11, 21);
  // Only horizontal sliders reserve a label strip, one line of the skin font high.
  const int label_height = orientation() == Qt::Horizontal ? QFontMetrics(Look().Font()).height() : 0;
  return LayoutSlider(size(), orientation(), minimum(), maximum(), value(), tickInterval(), thumb, label_height);
}

ItemState SkinnedSlider::CurrentItemState() const { return {isSliderDown(), !isEnabled(), hasFocus(), IsAlternate()}; }

void SkinnedSlider::PaintState(QPainter& painter, int state) const {
  const SliderLayout layout = Layout();
  const QColor channel = SkinColour(kSliderChannelColour);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(layout.channel, channel);
  painter.setPen(QPen(channel, 2));
  for (const QLine& tick : layout.ticks) painter.drawLine(tick);
  // min_text is empty in vertical layouts, so labels are drawn only for horizontal sliders.
  if (!layout.min_text.isEmpty()) {
    QColor text = Look().TextColour(state);
    if (!text.isValid()) text = Look().TextColour(kStateNormal);
    // Falls back to the channel colour when neither the state nor the normal look has a text
    // colour.
    painter.setPen(text.isValid() ? text : channel);
    painter.setFont(Look().Font());
    painter.drawText(layout.min_label, Qt::AlignHCenter | Qt::AlignTop, layout.min_text);
    painter.drawText(layout.max_label, Qt::AlignHCenter | Qt::AlignTop, layout.max_text);
  }
  painter.restore();
  // The thumb is painted last, after restore, so it covers the channel and ticks and uses the
  // painter's original settings.
  Look().PaintBackground(painter, layout.thumb, state);
}

bool SkinnedSlider::event(QEvent* event) {
  if (HandleTooltip(this, event)) return true;
  return QSlider::event(event);
}

void SkinnedSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintState(painter, CurrentState());
}

int SkinnedSlider::ValueAt(QPoint point) const {
  const QRect channel = Layout().channel;
  const bool horizontal = orientation() == Qt::Horizontal;
  const int from = horizontal ? channel.left() : channel.top();
  const int to = horizontal ? channel.right() : channel.bottom();
  // The point is clamped to the channel, so a press beyond either end gives the minimum or the
  // maximum.
  const int at = std::clamp(horizontal ? point.x() : point.y(), from, to);
  // A channel of a single pixel has no span to divide by, so the minimum is returned.
  if (to <= from) return minimum();
  // The inverse of Along. Example: with a channel from 5 to 194 and range 0..100, x = 100 gives 95
  // * 100 / 189 = 50.
  return minimum() + int((int64_t(at) - from) * (int64_t(maximum()) - minimum()) / (to - from));
}

void SkinnedSlider::mousePressEvent(QMouseEvent* event) {
  // Other buttons keep QSlider's default behaviour.
  if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
  // The slider is marked down first, so the position change counts as a drag.
  setSliderDown(true);
  setSliderPosition(ValueAt(event->position().toPoint()));
  update();
}

void SkinnedSlider::mouseMoveEvent(QMouseEvent* event) {
  // Only a drag that began with a left press moves the thumb.
  if (isSliderDown()) setSliderPosition(ValueAt(event->position().toPoint()));
}

void SkinnedSlider::mouseReleaseEvent(QMouseEvent* event) {
  // A release that does not end a left drag goes to QSlider.
  if (event->button() != Qt::LeftButton || !isSliderDown()) return QSlider::mouseReleaseEvent(event);
  // Ending the drag lets QSlider settle the value to the position when the two differ.
  setSliderDown(false);
  update();
}

}  // namespace lumetto
