// A text label of its own kind: its image (or fill colour) with its caption
// in the skin's font and text colour. It takes no focus and no clicks.
#pragma once

#include <QWidget>

#include "lumetto/framework/skinned_control.h"

namespace lumetto {

class SkinnedStaticControl : public QWidget, public SkinnedControl {
 public:
  explicit SkinnedStaticControl(APP_CFG::Application& application, QWidget* parent = nullptr);

  int Create(QWidget* parent, unsigned image_id, int x, int y, unsigned command) {
    return Place(this, parent, image_id, x, y, command);
  }
  void SetCaption(const QString& caption);

  void PaintState(QPainter& painter, int state) const override;

 protected:
  ItemState CurrentItemState() const override { return {false, !isEnabled(), false, IsAlternate()}; }
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumetto
