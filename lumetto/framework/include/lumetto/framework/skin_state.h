// The visual states of skinned controls and the rule that picks one from
// what the toolkit says about the control.
#pragma once

namespace lumetto {

enum SkinState { kStateNormal = 0, kStatePressed = 1, kStateFocused = 2, kStateDisabled = 3, kStateAlternate = 4 };
inline constexpr int kSkinStateCount = 5;

struct ItemState {
  bool pressed = false;
  bool disabled = false;
  bool focused = false;
  bool alternate = false;  // the owner's alternate mode, not a toolkit state
};

// Alternate mode wins outright; then pressed, disabled, focused, normal.
constexpr SkinState ChooseSkinState(const ItemState& item) {
  if (item.alternate) return kStateAlternate;
  if (item.pressed) return kStatePressed;
  if (item.disabled) return kStateDisabled;
  if (item.focused) return kStateFocused;
  return kStateNormal;
}

}  // namespace lumetto
