// What every skinned control shares, whatever toolkit widget it is built
// on: its look, its command number, the caption and tooltip numbered like
// the command, and the creation that places and shapes it.
#pragma once

#include <QString>

#include "lumetto/framework/skin_look.h"
#include "lumetto/framework/skin_state.h"

class QEvent;
class QWidget;

namespace APP_CFG {
class Application;
}

namespace lumetto {

class SkinnedControl {
 public:
  explicit SkinnedControl(APP_CFG::Application& application);
  virtual ~SkinnedControl() = default;

  SkinLook& Look() { return look_; }
  const SkinLook& Look() const { return look_; }
  unsigned Command() const { return command_; }
  const QString& TooltipText() const { return tooltip_; }
  APP_CFG::Application& GetApplication() const { return application_; }

  // In alternate mode the control shows state 4 whatever else it is.
  void SetAlternate(bool alternate);
  bool IsAlternate() const { return alternate_; }

  // The state the control shows now.
  SkinState CurrentState() const { return ChooseSkinState(CurrentItemState()); }
  // Draws the control as it looks in a state (its current one when painted).
  virtual void PaintState(QPainter& painter, int state) const = 0;

 protected:
  virtual ItemState CurrentItemState() const = 0;
  // Puts self into parent at (x, y) with image_id as its state-0 image (an
  // image set before stays), sized by that image, its caption and
  // accessible name from string `command` and its tooltip from tooltip
  // `command`. Returns 1, or 0 without a parent.
  int Place(QWidget* self, QWidget* parent, unsigned image_id, int x, int y, unsigned command);
  // The tooltip request of the control's event handler; true when handled.
  bool HandleTooltip(QWidget* self, QEvent* event) const;
  // The mask of the state's image, or none when it has no image.
  void ApplyShape(QWidget* self, int state, bool on = false) const;

 private:
  APP_CFG::Application& application_;
  SkinLook look_;
  unsigned command_ = 0;
  QString tooltip_;
  bool alternate_ = false;
};

}  // namespace lumetto
