// An item of a window's menu strip: its caption as text in the state's
// colour, sized to the text; a click, Space or Enter sends its command to
// the parent window.
#pragma once

#include "lumetto/framework/skinned_button.h"

namespace lumetto {

class SkinnedMenuItem : public SkinnedButton {
 public:
  // Space left and right of the text.
  static constexpr int kPadding = 4;

  explicit SkinnedMenuItem(APP_CFG::Application& application, QWidget* parent = nullptr);

  // At (x, y) in parent, captioned by string `command` and as wide as it.
  int Create(QWidget* parent, int x, int y, unsigned command);

  void PaintState(QPainter& painter, int state) const override;
  QSize sizeHint() const override;
};

}  // namespace lumetto
