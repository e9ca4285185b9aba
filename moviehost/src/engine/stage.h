// The display list and its timelines: placing, moving and removing objects
// frame by frame, seeking, ticking every sprite, the bounds of what is shown,
// and the frame scripts, which run after the display list of a tick is done.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/advance_budget.h"
#include "engine/characters.h"
#include "engine/clip.h"

namespace SWF::engine {

class Stage;

// Runs one DoAction body on `clip`. Installed by the script interpreter.
using ActionRunner = std::function<void(Stage&, Clip&, std::span<const uint8_t>)>;
// Told the serial of every clip that leaves the display list.
using ForgetHook = std::function<void(uint64_t serial)>;
// Called on each tick once the timelines moved, before their frames' scripts.
using EnterFrameHook = std::function<void()>;

class Stage {
 public:
  static constexpr size_t kMaxClips = 100000;
  static constexpr int kMaxNesting = 64;

  // Every frame applied and script run spends from `budget`, which the owner
  // begins afresh for each advance.
  Stage(std::shared_ptr<const MovieData> data, AdvanceBudget& budget);
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  const MovieData& Data() const { return *data_; }
  Clip& Root() { return *root_; }
  const Clip& Root() const { return *root_; }

  void SetActionRunner(ActionRunner runner) { runner_ = std::move(runner); }
  void SetForgetHook(ForgetHook hook) { forget_ = std::move(hook); }
  void SetEnterFrameHook(EnterFrameHook hook) { enterFrame_ = std::move(hook); }
  AdvanceBudget& Budget() { return budget_; }

  // One frame: every sprite's children first, then its own playhead.
  void Tick();
  // Moves a clip's playhead to `frame` (0-based, clamped), running that
  // frame's scripts when `scripts` is set.
  void GotoFrame(Clip& clip, unsigned frame, bool scripts = true);
  // Runs queued frame scripts until none are left or the budget runs out.
  void RunScripts();
  // Drops the queued frame scripts unrun.
  void DropScripts() { queue_.clear(); }

  // Bounds in twips of a clip and its children under `m`; nothing when empty.
  std::optional<format::Rect> Bounds(const Clip& clip, const format::Matrix& m) const;

  // A new empty movie clip named `name` at `depth` of `parent`, replacing what
  // was there; null at the bound on clips or nesting.
  Clip* CreateEmptyClip(Clip& parent, const std::string& name, int depth);
  // A copy of `original` (its character, transform and drawing, from its
  // first frame) named `name` at `depth` beside it, replacing what was
  // there; null at the original's own depth or a bound.
  Clip* Duplicate(Clip& original, const std::string& name, int depth);
  // Takes `clip` off the display list with its children.
  void Remove(Clip& clip);

  // The clip with that serial, if it still exists.
  Clip* Find(uint64_t serial) const;

  // A new empty text field at `depth` of `parent` (replacing what was
  // there), its box `bounds` in the parent's twips; null past the bounds on
  // clips. Scripts then set its TextField properties.
  Clip* CreateTextField(Clip& parent, int depth, const std::string& name, const format::Rect& bounds);

  // Bitmaps scripts make (BitmapData): each takes a character id the movie
  // does not use, so bitmap fills name it as they name the movie's own, and
  // lives as long as the stage. 0 when every id is taken.
  uint16_t AddScriptBitmap(int width, int height, uint32_t pixel);
  Bitmap* ScriptBitmap(uint16_t id);
  // A bitmap by character id: the movie's, or one a script made.
  const Bitmap* FindBitmap(uint16_t id) const;

  // Shows `clip` only inside the fills of `mask` (null: no mask any more).
  // The mask is no longer drawn itself while it masks; a mask given to
  // another clip leaves its former one unmasked. A timeline clip layer on
  // either side ends its clipping instead, as the player does.
  void SetMask(Clip& clip, Clip* mask);
  // The live clip that masks `clip`, or that `clip` masks.
  Clip* MaskOf(const Clip& clip) const { return clip.maskedBy ? Find(clip.maskedBy) : nullptr; }
  Clip* MaskeeOf(const Clip& clip) const { return clip.masks ? Find(clip.masks) : nullptr; }

  // The clip with the keyboard focus, which the renderer marks with a
  // yellow rectangle; null for none.
  void SetFocus(Clip* clip) { focus_ = clip ? clip->serial : 0; }
  Clip* Focus() const { return focus_ ? Find(focus_) : nullptr; }

  // The transform of `clip` to stage twips, through all its parents.
  static format::Matrix WorldMatrix(const Clip& clip);

  // Set when a bound on clips or nesting was reached and objects were left out.
  bool LimitReached() const { return limitReached_; }

 private:
  struct Placement;
  // Both change nothing and return false when the budget has run out.
  bool ApplyFrame(Clip& clip, unsigned frame, bool scripts);
  bool Rebuild(Clip& clip, unsigned frame, bool scripts);
  void Place(Clip& parent, const format::PlaceTag& tag, unsigned frame);
  std::unique_ptr<Clip> Make(Clip& parent, uint16_t characterId, int depth, unsigned frame);
  void Forget(Clip& clip);
  // Whether a PlaceObject that names `to` over an object of `from` swaps its
  // character: only between shapes, morph shapes and static text.
  bool Replaces(uint16_t from, uint16_t to) const;
  void MakeButtonChildren(Clip& button, const ButtonCharacter& character);
  void TickClip(Clip& clip, int level);
  void QueueScripts(Clip& clip, unsigned frame);
  int Level(const Clip& clip) const;

  std::shared_ptr<const MovieData> data_;
  std::unordered_map<uint16_t, std::unique_ptr<Bitmap>> scriptBitmaps_;
  uint16_t nextBitmapId_ = 65535;
  std::unique_ptr<Clip> root_;
  AdvanceBudget& budget_;
  ActionRunner runner_;
  ForgetHook forget_;
  EnterFrameHook enterFrame_;
  std::unordered_map<uint64_t, Clip*> live_;
  uint64_t nextSerial_ = 1;
  uint64_t focus_ = 0;
  bool limitReached_ = false;
  struct Queued {
    uint64_t serial;
    const std::vector<uint8_t>* actions;
  };
  std::vector<Queued> queue_;
};

}  // namespace SWF::engine
