// The display list and its timelines: placing, moving and removing objects
// frame by frame, seeking, ticking every sprite, the bounds of what is shown,
// and the frame scripts, which run after the display list of a tick is done.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/advance_budget.h"
#include "engine/characters.h"
#include "engine/clip.h"
#include "engine/load_budget.h"

namespace SWF::engine {

class Stage;

// Runs one DoAction body on `clip`. Installed by the script interpreter.
using ActionRunner = std::function<void(Stage&, Clip&, std::span<const uint8_t>)>;
// Told the serial of every clip that leaves the display list.
using ForgetHook = std::function<void(uint64_t serial)>;
// Called on each tick once the timelines moved, before their frames' scripts.
using EnterFrameHook = std::function<void()>;

// What loading other movies and pictures needs from the host. `fetch` reads
// a path relative to the movie's folder (already checked to stay inside it)
// or says why not; without it the movie came from memory and loads nothing.
// What is loaded spends from `budget`, the movie's own load budget. `refused`
// takes the line that says why a load was refused.
struct LoadSupport {
  std::function<bool(const std::string& path, std::vector<uint8_t>& bytes, std::string& why)> fetch;
  LoadBudget* budget = nullptr;
  std::function<void(const std::string& line)> refused;
};

// A load a script asked for: `url` over level `level`, or into the clip
// `target` when level is negative; an empty url unloads. `ticket`, when not
// 0, is handed to the load hook once the load is done or failed.
struct LoadRequest {
  std::string url;
  int level = -1;
  uint64_t target = 0;
  unsigned generation = 0;  // the requesting movie's
  uint64_t ticket = 0;
};

// Draws a clip (without its own transform, as BitmapData.draw takes it) into
// a bitmap: its twips through `toPixels` onto the pixels, under `cx`, inside
// `area` (pixels) when given. Installed by the renderer's owner.
using ClipPainter = std::function<void(const Clip& source, Bitmap& target, const format::Matrix& toPixels,
                                       const format::ColorTransform& cx, const std::optional<format::Rect>& area)>;

// Told of each finished ticket after the frame's scripts ran: the clip that
// shows what was loaded, or null and why not.
using LoadHook = std::function<void(uint64_t ticket, Clip* loaded, const std::string& error)>;

class Stage {
 public:
  static constexpr size_t kMaxClips = 100000;
  static constexpr int kMaxNesting = 64;

  // Every frame applied and script run spends from `budget`, which the owner
  // begins afresh for each advance.
  Stage(std::shared_ptr<const MovieData> data, AdvanceBudget& budget);
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The movie the stage was made for: its size, rate and version.
  const MovieData& Data() const { return *data_; }
  // Level 0, the root of the movie the stage shows.
  Clip& Root() { return *root_; }
  const Clip& Root() const { return *root_; }
  // The roots of the movies loaded over levels above 0, by level.
  const std::map<int, std::unique_ptr<Clip>>& Levels() const { return levels_; }
  // The root of level `n` (0 is Root()), null when nothing is loaded there.
  Clip* LevelRoot(int n) const;
  // The root of the level `clip` is on.
  static Clip& RootOf(Clip& clip);
  // The stage's background: the first SetBackgroundColor of the movie or,
  // when it has none, of the first movie loaded over a level that has one.
  format::Rgba Background() const { return background_.value_or(format::Rgba{255, 255, 255, 255}); }

  // Loads ask for files through `support`; each is carried out on the next
  // tick, once the timelines moved and before the scripts run, as the
  // player shows a loaded movie from the frame after the one that asked.
  static constexpr size_t kMaxPendingLoads = 16;
  static constexpr unsigned kMaxLoadGenerations = 8;  // a movie loading itself stops there
  static constexpr size_t kMaxLevels = 64;
  void SetLoadSupport(LoadSupport support) { loading_ = std::move(support); }
  void SetLoadHook(LoadHook hook) { loadDone_ = std::move(hook); }
  void SetClipPainter(ClipPainter painter) { painter_ = std::move(painter); }
  // False when no painter is installed.
  bool PaintClip(const Clip& source, Bitmap& target, const format::Matrix& toPixels, const format::ColorTransform& cx,
                 const std::optional<format::Rect>& area) const {
    if (!painter_) return false;
    painter_(source, target, toPixels, cx, area);
    return true;
  }
  // False, with the line reported, when the request is refused at once.
  bool RequestLoad(LoadRequest request);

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
  // does not use, which the fills scripts draw name it by, and lives as long
  // as the stage. 0 when every id is taken.
  uint16_t AddScriptBitmap(int width, int height, uint32_t pixel);
  Bitmap* ScriptBitmap(uint16_t id);
  const Bitmap* ScriptBitmap(uint16_t id) const;
  // A bitmap of a movie's dictionary by character id.
  static const Bitmap* MovieBitmap(const MovieData& movie, uint16_t id);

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
  static bool Replaces(const MovieData& movie, uint16_t from, uint16_t to);
  void MakeButtonChildren(Clip& button, const ButtonCharacter& character);
  void TickClip(Clip& clip, int level);
  // Carries out the pending loads; `done` gets the tickets to report.
  struct Finished {
    uint64_t ticket;
    uint64_t clip;
    std::string error;
  };
  void PerformLoads(std::vector<Finished>& done);
  // The movie or picture a request names, or null and why not.
  std::shared_ptr<const MovieData> Fetch(const LoadRequest& request, std::string& why);
  Clip* ShowLoaded(const LoadRequest& request, std::shared_ptr<const MovieData> movie);
  void Unload(const LoadRequest& request);
  void Refuse(const std::string& url, const std::string& why);
  // The level whose root `clip` is, or -1.
  int LevelNumber(const Clip& clip) const;
  void TakeBackground(const MovieData& movie);
  // Gives `clip` the loaded movie's timeline and dictionary, emptied of what
  // it showed before, and places its first frame.
  void Install(Clip& clip, std::shared_ptr<const MovieData> movie, unsigned generation);
  void QueueScripts(Clip& clip, unsigned frame);
  int Level(const Clip& clip) const;

  std::shared_ptr<const MovieData> data_;
  std::unordered_map<uint16_t, std::unique_ptr<Bitmap>> scriptBitmaps_;
  uint16_t nextBitmapId_ = 65535;
  std::unique_ptr<Clip> root_;
  std::map<int, std::unique_ptr<Clip>> levels_;
  std::optional<format::Rgba> background_;
  LoadSupport loading_;
  LoadHook loadDone_;
  ClipPainter painter_;
  std::deque<LoadRequest> pending_;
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
