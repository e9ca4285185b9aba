/*
 * A QComboBox drawn by hand: a fill, a border in the palette's mid colour, an arrow picture on the
 * right, the current text and a dotted frame when focused. The arrow source is loaded once from a
 * PNG resource. It is rescaled with the chosen filter whenever the wanted arrow size changes. The
 * scaled copy is cached in members that a const paint can refresh.
 */
#include "lumetto/framework/skinned_combo_box.h"

#include <QPainter>
#include <QStyle>

#include "lumetto/framework/resource_pictures.h"
#include "pixkit/bitmap.h"
#include "pixkit/resource_bitmaps.h"

namespace lumetto {

SkinnedComboBox::SkinnedComboBox(APP_CFG::Application& application, QWidget* parent)
    : QComboBox(parent), SkinnedControl(application) {
  setFocusPolicy(Qt::StrongFocus);
  // PaintState falls back to these normal colours for any state without its own.
  Look().SetFillColour(kStateNormal, 0xFFFFFF);
  Look().SetTextColour(kStateNormal, 0x000000);
  Look().SetTextColour(kStateDisabled, 0x808080);
}

SkinnedComboBox::~SkinnedComboBox() = default;

int SkinnedComboBox::Create(QWidget* parent, int x, int y, int width, int height, unsigned command) {
  const int placed = Place(this, parent, 0, x, y, command);
  // The combo box has no image to give it a size, so the given width and height replace the
  // geometry that Place set.
  setGeometry(x, y, width, height);
  return placed;
}

int SkinnedComboBox::SetArrowImage(unsigned image_id, unsigned filter_kind, double filter_width) {
  arrow_source_ = APP_GUI::Bitmap::Load(Look().Resources(), image_id, L"PNG");
  filter_kind_ = filter_kind;
  filter_width_ = filter_width;
  ScaleArrow();
  update();
  // Returns 1 when the source loaded; a failed load leaves no arrow to draw.
  return arrow_source_ ? 1 : 0;
}

QSize SkinnedComboBox::ArrowSize() const {
  // The width follows the style's scroll bar thickness. The height is the box minus kEdge at the
  // top and bottom; for example, 24 high with a kEdge of 2 would give 20.
  return QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this), height() - 2 * kEdge);
}

const QImage& SkinnedComboBox::ArrowImage() const {
  // Rescales lazily when the cached size no longer matches, for example after a resize.
  if (arrow_source_ && arrow_.size() != ArrowSize()) ScaleArrow();
  return arrow_;
}

void SkinnedComboBox::ScaleArrow() const {
  // Cleared first, so any early return leaves no stale arrow behind.
  arrow_ = QImage();
  const QSize size = ArrowSize();
  // A height at or below 2 * kEdge gives an empty size, and the arrow stays empty.
  if (!arrow_source_ || size.isEmpty()) return;
  APP_GUI::ArgbBitmap scaled(size.width(), size.height());
  const auto filter = APP_GUI::CreateFilter(filter_kind_, filter_width_);
  // If scaling fails, the arrow stays null and is not drawn.
  if (APP_GUI::Bitmap::Scale(*arrow_source_, scaled, *filter, 4)) arrow_ = ToImage(scaled);
}

ItemState SkinnedComboBox::CurrentItemState() const { return {false, !isEnabled(), hasFocus(), IsAlternate()}; }

void SkinnedComboBox::PaintState(QPainter& painter, int state) const {
  const QRect area = rect();
  QColor fill = Look().FillColour(state);
  if (!fill.isValid()) fill = Look().FillColour(kStateNormal);
  painter.fillRect(area, fill);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  // Right-aligned inside the kEdge margin: the arrow's left edge is right() - kEdge + 1 - width.
  const QRect arrow(area.right() - kEdge + 1 - ArrowSize().width(), kEdge, ArrowSize().width(), ArrowSize().height());
  if (!ArrowImage().isNull()) painter.drawImage(arrow.topLeft(), ArrowImage());
  QColor text = Look().TextColour(state);
  if (!text.isValid()) text = Look().TextColour(kStateNormal);
  painter.setPen(text);
  painter.setFont(Look().Font());
  // The text runs from kEdge + 3 inside the left edge to 3 pixels short of the arrow.
  const QRect text_area(area.left() + kEdge + 3, area.top(), arrow.left() - area.left() - kEdge - 6, area.height());
  painter.drawText(text_area, Qt::AlignVCenter | Qt::AlignLeft, currentText());
  // The dotted frame sits around the text area, kEdge in from the top and bottom.
  if (state == kStateFocused) {
    painter.setPen(QPen(text, 1, Qt::DotLine));
    painter.drawRect(text_area.adjusted(-2, kEdge, 0, -kEdge - 1));
  }
}

bool SkinnedComboBox::event(QEvent* event) {
  if (HandleTooltip(this, event)) return true;
  return QComboBox::event(event);
}

void SkinnedComboBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintState(painter, CurrentState());
}

}  // namespace lumetto
