/*
 * Keeps a skinned two-state button's look, its own on flag and the checked state in step,
 * repainting after each change.
 */
#include "lumetto/framework/skinned_switch_button.h"

namespace lumetto {

int SkinnedSwitchButton::SetImage(int state, bool on, unsigned image_id) {
  // The look's load result is passed back unchanged.
  const int loaded = Look().SetImage(state, on, image_id);
  update();
  return loaded;
}

void SkinnedSwitchButton::SetOn(bool on) {
  on_ = on;
  setChecked(on);
  update();
}

bool SkinnedSwitchButton::Toggle() {
  // Returns the new state, so a button that was off returns true.
  SetOn(!on_);
  return on_;
}

}  // namespace lumetto
