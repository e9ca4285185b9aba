// A two-position button: one image set for "off" and one for "on". A click
// sends the command like a push button; the owner flips the position when it
// handles that command, so the switch never moves on its own.
#pragma once

#include "lumetto/framework/skinned_button.h"

namespace lumetto {

class SkinnedSwitchButton : public SkinnedButton {
 public:
  // Checkable, so that screen readers announce the position.
  explicit SkinnedSwitchButton(APP_CFG::Application& application, QWidget* parent = nullptr)
      : SkinnedButton(application, parent) {
    setCheckable(true);
  }

  int SetImage(int state, bool on, unsigned image_id);
  bool IsOn() const { return on_; }
  void SetOn(bool on);
  // Flips the position; returns the new one.
  bool Toggle();

 protected:
  bool ShowsOnSet() const override { return on_; }

 private:
  bool on_ = false;
};

}  // namespace lumetto
