// Static text drawn straight over its parent's picture, with no background
// of its own, in the skin's font and state-0 text colour.
#pragma once

#include <QLabel>

#include "lumetto/framework/skin_look.h"

namespace APP_CFG {
class Application;
}

namespace lumetto {

class TransparentStaticControl : public QLabel {
 public:
  explicit TransparentStaticControl(APP_CFG::Application& application, QWidget* parent = nullptr);

  SkinLook& Look() { return look_; }
  // At (x, y) in parent with the text of string `text_id`, as wide as the
  // text needs; 0 without a parent.
  int Create(QWidget* parent, int x, int y, unsigned text_id);
  // Takes the look's font and text colour after they changed.
  void ApplyLook();

 private:
  SkinLook look_;
};

}  // namespace lumetto
