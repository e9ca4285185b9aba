/*
 * Keeps the display tree of clips under root_ and indexes each clip by serial in live_, so scripts
 * and callbacks hold serials rather than pointers. Forget drops a whole subtree from live_ and
 * reports each clip to forget_. A timeline moves forward through ApplyFrame, which runs each
 * frame's place and remove tags in order. It moves backward through Rebuild, which replays from
 * frame 0 and keeps the children that still match. Each frame applied spends from the shared
 * AdvanceBudget, and frame scripts are only queued; RunScripts runs them at the end of Tick, after
 * the clips advance, loads finish and the enter-frame callback fires.
 */
#include "engine/stage.h"

#include <algorithm>
#include <cmath>

namespace SWF::engine {

using format::Matrix;
using format::PlaceTag;
using format::Rect;
using format::RemoveTag;

Stage::Stage(std::shared_ptr<const MovieData> data, AdvanceBudget& budget) : data_(std::move(data)), budget_(budget) {
  // The root takes the first serial and is registered in live_ before its first frame is applied,
  // so the scripts queued for frame 0 can find it.
  root_ = std::make_unique<Clip>();
  root_->timeline = &data_->root;
  root_->movie = data_.get();
  root_->serial = nextSerial_++;
  TakeBackground(*data_);
  live_[root_->serial] = root_.get();
  ApplyFrame(*root_, 0, true);
}

Clip* Stage::Find(uint64_t serial) const {
  auto it = live_.find(serial);
  // Gives null once a clip has been forgotten; the serials here all come from nextSerial_++.
  return it == live_.end() ? nullptr : it->second;
}

int Stage::Level(const Clip& clip) const {
  int level = 0;
  // Counts ancestors, so the root is level 0 and its children are level 1; Make and the Create
  // functions compare this with kMaxNesting.
  for (const Clip* c = clip.parent; c; c = c->parent) ++level;
  return level;
}

void Stage::Forget(Clip& clip) {
  // Only unregisters the clip; callers still erase it from its parent's children, which destroys
  // it.
  live_.erase(clip.serial);
  if (forget_) forget_(clip.serial);
  for (auto& [depth, child] : clip.children) Forget(*child);
}

Matrix Stage::WorldMatrix(const Clip& clip) {
  Matrix m = clip.matrix;
  // Each ancestor multiplies on the left: a child C under P under the root R gives R * P * C.
  for (const Clip* c = clip.parent; c; c = c->parent) m = c->matrix * m;
  return m;
}

void Stage::SetMask(Clip& clip, Clip* mask) {
  // Any mask the clip had is let go first, so a null or self mask just clears it.
  if (Clip* old = MaskOf(clip)) old->masks = 0;
  clip.maskedBy = 0;
  if (!mask || mask == &clip) return;
  // A clip layer of the timeline given to setMask, on either side, stops
  // clipping, and no mask is set.
  if (clip.clipDepth || mask->clipDepth) {
    clip.clipDepth = mask->clipDepth = 0;
    return;
  }
  // A mask serves one clip at a time, so the clip it masked before is freed.
  if (Clip* former = MaskeeOf(*mask)) former->maskedBy = 0;
  clip.maskedBy = mask->serial;
  mask->masks = clip.serial;
}

bool Stage::Replaces(const MovieData& movie, uint16_t from, uint16_t to) {
  // Only shapes, morphs and static text count; an unknown id is not a graphic.
  auto graphic = [&movie](uint16_t id) {
    auto it = movie.characters.find(id);
    return it != movie.characters.end() &&
           (std::holds_alternative<ShapeCharacter>(*it->second) ||
            std::holds_alternative<MorphCharacter>(*it->second) || std::holds_alternative<TextCharacter>(*it->second));
  };
  return from != to && graphic(from) && graphic(to);
}

void Stage::MakeButtonChildren(Clip& button, const ButtonCharacter& character) {
  // Only the up-state records are built, and a depth that is already filled keeps its first
  // record.
  for (const auto& rec : character.up) {
    if (button.children.count(rec.depth)) continue;
    auto child = Make(button, rec.characterId, rec.depth, 0);
    if (!child) continue;
    child->matrix = rec.matrix;
    child->colorTransform = rec.colorTransform;
    child->blend = rec.blend;
    child->filters = rec.filters;
    Clip& placed = *child;
    // The child is stored before its first frame is applied, and `placed` still points at it after
    // the move.
    button.children[rec.depth] = std::move(child);
    if (placed.IsSprite()) ApplyFrame(placed, 0, true);
  }
}

std::unique_ptr<Clip> Stage::Make(Clip& parent, uint16_t characterId, int depth, unsigned frame) {
  auto found = parent.movie->characters.find(characterId);
  if (found == parent.movie->characters.end()) return nullptr;
  // Only the limits set limitReached_; an unknown character just gives null.
  if (live_.size() >= kMaxClips || Level(parent) >= kMaxNesting) {
    limitReached_ = true;
    return nullptr;
  }
  auto clip = std::make_unique<Clip>();
  clip->character = found->second;
  clip->characterId = characterId;
  clip->depth = depth;
  clip->placedFrame = frame;
  clip->parent = &parent;
  clip->movie = parent.movie;
  clip->serial = nextSerial_++;
  if (const auto* sprite = std::get_if<SpriteCharacter>(clip->character.get())) clip->timeline = &sprite->timeline;
  // Registered before it has a home: the caller must store the returned clip in the parent's
  // children, or live_ keeps a pointer to a freed clip.
  live_[clip->serial] = clip.get();
  // Button children are made here, so they count toward the same limits as the button.
  if (const auto* button = std::get_if<ButtonCharacter>(clip->character.get())) MakeButtonChildren(*clip, *button);
  if (const auto* text = std::get_if<EditTextCharacter>(clip->character.get()))
    clip->field = std::make_unique<TextField>(TextField::FromTag(text->tag, *parent.movie));
  return clip;
}

Clip* Stage::CreateTextField(Clip& parent, int depth, const std::string& name, const Rect& bounds) {
  // Unlike Make, failing a limit here does not set limitReached_.
  if (live_.size() >= kMaxClips || Level(parent) >= kMaxNesting) return nullptr;
  // Whatever sits at the depth is removed, with its whole subtree, before the field takes its
  // place.
  if (auto it = parent.children.find(depth); it != parent.children.end()) Remove(*it->second);
  auto clip = std::make_unique<Clip>();
  clip->depth = depth;
  clip->name = name;
  clip->parent = &parent;
  clip->movie = parent.movie;
  clip->scripted = true;
  clip->serial = nextSerial_++;
  // The box is the field's own; the clip sits at its corner, as _x and _y say.
  clip->matrix.tx = bounds.xmin;
  clip->matrix.ty = bounds.ymin;
  clip->field = std::make_unique<TextField>();
  // Example: bounds 100..300 by 50..80 put the clip at (100, 50) with a box of 0..200 by 0..30.
  clip->field->bounds = {0, bounds.xmax - bounds.xmin, 0, bounds.ymax - bounds.ymin};
  live_[clip->serial] = clip.get();
  Clip* made = clip.get();
  parent.children[depth] = std::move(clip);
  return made;
}

Clip* Stage::CreateEmptyClip(Clip& parent, const std::string& name, int depth) {
  // One frame with nothing on it, shared by every empty clip.
  static const Timeline kEmpty{{Frame{}}, {}};
  // Scripts bound what they make themselves; here only the stage's bounds hold.
  if (live_.size() >= kMaxClips || Level(parent) >= kMaxNesting) return nullptr;
  if (auto it = parent.children.find(depth); it != parent.children.end()) Remove(*it->second);
  auto clip = std::make_unique<Clip>();
  clip->depth = depth;
  clip->name = name;
  clip->parent = &parent;
  clip->movie = parent.movie;
  clip->serial = nextSerial_++;
  // A one-frame timeline means ticks and jumps leave it on that frame.
  clip->timeline = &kEmpty;
  clip->scripted = true;
  live_[clip->serial] = clip.get();
  Clip* made = clip.get();
  parent.children[depth] = std::move(clip);
  return made;
}

Clip* Stage::Duplicate(Clip& original, const std::string& name, int depth) {
  // The root has no parent to copy into, and duplicating onto the original's own depth would
  // remove the original first.
  if (!original.parent || original.depth == depth) return nullptr;
  Clip& parent = *original.parent;
  if (original.field) {
    // Made with an empty box, then the copied field brings the original's bounds.
    Clip* copy = CreateTextField(parent, depth, name, {});
    if (!copy) return nullptr;
    copy->matrix = original.matrix;
    copy->colorTransform = original.colorTransform;
    *copy->field = *original.field;
    return copy;
  }
  if (!original.character) {
    Clip* copy = CreateEmptyClip(parent, name, depth);
    if (!copy) return nullptr;
    copy->matrix = original.matrix;
    copy->colorTransform = original.colorTransform;
    if (original.drawing) copy->drawing = std::make_unique<Drawing>(*original.drawing);
    return copy;
  }
  // The occupant of the depth is removed before Make, so it is gone even when Make fails.
  if (auto it = parent.children.find(depth); it != parent.children.end()) Remove(*it->second);
  // The copy counts as placed on the parent's current frame, which Rebuild later compares when the
  // parent jumps back.
  auto clip = Make(parent, original.characterId, depth, parent.frame);
  if (!clip) return nullptr;
  clip->matrix = original.matrix;
  clip->colorTransform = original.colorTransform;
  clip->ratio = original.ratio;
  clip->name = name;
  clip->blend = original.blend;
  clip->visible = original.visible;
  clip->cacheAsBitmap = original.cacheAsBitmap;
  clip->scripted = true;
  if (original.drawing) clip->drawing = std::make_unique<Drawing>(*original.drawing);
  Clip* copy = clip.get();
  parent.children[depth] = std::move(clip);
  // A sprite copy starts from its first frame, not from the frame the original is on.
  if (copy->IsSprite()) ApplyFrame(*copy, 0, true);
  return copy;
}

void Stage::Remove(Clip& clip) {
  if (!clip.parent) return;
  Clip& parent = *clip.parent;
  // The depth is copied because erasing destroys the clip, and its own depth field with it.
  const int depth = clip.depth;
  Forget(clip);
  parent.children.erase(depth);
}

void Stage::Place(Clip& parent, const PlaceTag& tag, unsigned frame) {
  auto it = parent.children.find(tag.depth);
  Clip* target = it == parent.children.end() ? nullptr : it->second.get();
  if (!tag.move) {
    // A new object; a depth already taken keeps its object.
    if (!tag.characterId || target) return;
    auto clip = Make(parent, *tag.characterId, tag.depth, frame);
    if (!clip) return;
    target = clip.get();
    parent.children[tag.depth] = std::move(clip);
  } else {
    // Moving a depth that holds nothing does nothing.
    if (!target) return;
    // A new character over a shape swaps the drawing and keeps the object;
    // sprites and buttons stay what they are.
    if (tag.characterId && Replaces(*parent.movie, target->characterId, *tag.characterId)) {
      target->character = parent.movie->characters.at(*tag.characterId);
      target->characterId = *tag.characterId;
      target->morph.reset();
    }
    // Clips that scripts have taken over keep their own properties, and only the morph ratio still
    // follows the timeline.
    if (target->scripted) {
      if (tag.ratio) target->ratio = *tag.ratio;
      return;
    }
  }
  if (tag.matrix) target->matrix = *tag.matrix;
  if (tag.colorTransform) target->colorTransform = *tag.colorTransform;
  if (tag.ratio) target->ratio = *tag.ratio;
  if (tag.name) target->name = *tag.name;
  if (tag.clipDepth) target->clipDepth = *tag.clipDepth;
  if (tag.blend) target->blend = *tag.blend;
  if (tag.visible) target->visible = *tag.visible;
  if (tag.filters) target->filters = *tag.filters;
  if (tag.cacheAsBitmap) target->cacheAsBitmap = *tag.cacheAsBitmap;
  // A new sprite shows its first frame at once.
  if (!tag.move && target->IsSprite()) ApplyFrame(*target, 0, true);
}

// Queued even before a runner is set: the first frame is applied while the
// stage is built, and its scripts run once the script engine is attached.
void Stage::QueueScripts(Clip& clip, unsigned frame) {
  // Each action block is queued on its own, and the serial lets RunScripts skip clips removed in
  // the meantime; the pointer is into the timeline's frame.
  for (const auto& actions : clip.timeline->frames[frame].actions) queue_.push_back({clip.serial, &actions});
}

bool Stage::ApplyFrame(Clip& clip, unsigned frame, bool scripts) {
  // Costs one plus the tag count, for example 4 for a frame of three tags, and is spent before any
  // change; on failure the clip stays on its old frame, untouched.
  if (!budget_.Spend(1 + clip.timeline->frames[frame].tags.size())) return false;
  for (const ControlTag& tag : clip.timeline->frames[frame].tags) {
    if (const auto* place = std::get_if<PlaceTag>(&tag)) {
      Place(clip, *place, frame);
    } else {
      // Any tag that is not a place is taken as a remove.
      auto it = clip.children.find(std::get<RemoveTag>(tag).depth);
      if (it != clip.children.end()) {
        Forget(*it->second);
        clip.children.erase(it);
      }
    }
  }
  clip.frame = frame;
  if (scripts) QueueScripts(clip, frame);
  return true;
}

// What the display list holds at a frame, replayed from the first frame.
struct Stage::Placement {
  uint16_t characterId = 0;
  // Compared with a live child's placedFrame to tell whether it is the same placement.
  unsigned placedFrame = 0;
  PlaceTag fields;  // the merged state of every tag for this object
};

bool Stage::Rebuild(Clip& clip, unsigned frame, bool scripts) {
  std::map<int, Placement> wanted;
  // The wanted list is built, and paid for, before any child is touched, so running out of budget
  // midway leaves the clip as it was. Example: back to frame 2 with 2, 0 and 1 tags costs 3 + 1 +
  // 2 = 6.
  for (unsigned f = 0; f <= frame; ++f) {
    if (!budget_.Spend(1 + clip.timeline->frames[f].tags.size())) return false;
    for (const ControlTag& tag : clip.timeline->frames[f].tags) {
      if (const auto* remove = std::get_if<RemoveTag>(&tag)) {
        wanted.erase(remove->depth);
        continue;
      }
      const auto& place = std::get<PlaceTag>(tag);
      auto it = wanted.find(place.depth);
      if (!place.move) {
        // Same rule as Place: a taken depth keeps its first object.
        if (!place.characterId || it != wanted.end()) continue;
        wanted[place.depth] = {*place.characterId, f, place};
        continue;
      }
      if (it == wanted.end()) continue;
      Placement& p = it->second;
      // A graphic swap changes the wanted character, so the live child with the old id is remade
      // below.
      if (place.characterId && Replaces(*clip.movie, p.characterId, *place.characterId))
        p.characterId = *place.characterId;
      if (place.matrix) p.fields.matrix = place.matrix;
      if (place.colorTransform) p.fields.colorTransform = place.colorTransform;
      if (place.ratio) p.fields.ratio = place.ratio;
      if (place.name) p.fields.name = place.name;
      if (place.clipDepth) p.fields.clipDepth = place.clipDepth;
      if (place.blend) p.fields.blend = place.blend;
      if (place.visible) p.fields.visible = place.visible;
      if (place.filters) p.fields.filters = place.filters;
      if (place.cacheAsBitmap) p.fields.cacheAsBitmap = place.cacheAsBitmap;
    }
  }
  // Objects that were placed by the same tag survive the jump with their
  // state (a sprite keeps playing where it was); the rest are remade.
  for (auto it = clip.children.begin(); it != clip.children.end();) {
    auto w = wanted.find(it->first);
    // A child stays only with the same character placed on the same frame. Script-made clips at
    // depths the timeline never fills are removed too.
    if (w == wanted.end() || w->second.characterId != it->second->characterId ||
        w->second.placedFrame != it->second->placedFrame) {
      Forget(*it->second);
      it = clip.children.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [depth, p] : wanted) {
    auto it = clip.children.find(depth);
    Clip* target;
    bool fresh = false;
    if (it == clip.children.end()) {
      auto made = Make(clip, p.characterId, depth, p.placedFrame);
      if (!made) continue;
      target = made.get();
      clip.children[depth] = std::move(made);
      fresh = true;
    } else {
      target = it->second.get();
    }
    // Surviving scripted children keep the matrix and colour that scripts set; all others take the
    // timeline's values or the defaults.
    if (!target->scripted || fresh) {
      target->matrix = p.fields.matrix.value_or(Matrix{});
      target->colorTransform = p.fields.colorTransform.value_or(format::ColorTransform{});
    }
    // These fields are reset from the timeline even on scripted children.
    target->ratio = p.fields.ratio.value_or(0);
    target->name = p.fields.name.value_or("");
    target->clipDepth = p.fields.clipDepth.value_or(0);
    target->blend = p.fields.blend.value_or(format::BlendMode::Normal);
    target->visible = p.fields.visible.value_or(true);
    target->filters = p.fields.filters.value_or(format::FilterList{});
    target->cacheAsBitmap = p.fields.cacheAsBitmap.value_or(false);
    if (fresh && target->IsSprite()) ApplyFrame(*target, 0, true);
  }
  clip.frame = frame;
  if (scripts) QueueScripts(clip, frame);
  return true;
}

void Stage::GotoFrame(Clip& clip, unsigned frame, bool scripts) {
  if (!clip.IsSprite()) return;
  // The frame is clamped to the last one; a jump to the current frame does nothing and reruns no
  // scripts.
  frame = std::min<unsigned>(frame, unsigned(clip.timeline->frames.size() - 1));
  if (frame == clip.frame) return;
  if (frame > clip.frame) {
    // Stepping forward applies each frame in turn but queues only the target's scripts: from 2 to
    // 5 it applies 3, 4 and 5 and queues 5. If the budget runs out, the clip stops on the last
    // frame it applied.
    for (unsigned f = clip.frame + 1; f <= frame; ++f)
      if (!ApplyFrame(clip, f, scripts && f == frame)) break;
  } else {
    Rebuild(clip, frame, scripts);
  }
}

void Stage::TickClip(Clip& clip, int level) {
  // Children placed by this tick start on their first frame; only those
  // already there move on.
  // A button's children play on as a sprite's do.
  for (auto& [depth, child] : clip.children)
    if (!child->children.empty() || child->IsSprite()) TickClip(*child, level + 1);
  // Stopped clips, non-sprites and one-frame timelines do not advance.
  if (!clip.IsSprite() || !clip.playing || clip.timeline->frames.size() < 2) return;
  const unsigned next = clip.frame + 1;
  if (next < clip.timeline->frames.size()) {
    ApplyFrame(clip, next, true);
  } else {
    // Past the last frame the timeline loops through a full rebuild of frame 0.
    Rebuild(clip, 0, true);
  }
}

void Stage::Tick() {
  TickClip(*root_, 0);
  // A level's movie may load over its own level: each is found again.
  std::vector<int> levels;
  // The level numbers are copied first, and each root is looked up again, because ticking can
  // change levels_.
  for (const auto& [n, level] : levels_) levels.push_back(n);
  for (int n : levels)
    if (Clip* level = LevelRoot(n)) TickClip(*level, 0);
  std::vector<Finished> done;
  PerformLoads(done);
  if (enterFrame_) enterFrame_();
  // Scripts run after every clip has advanced, finished loads have been handled and the
  // enter-frame callback has fired.
  RunScripts();
  if (loadDone_)
    for (const auto& d : done) loadDone_(d.ticket, Find(d.clip), d.error);
}

void Stage::RunScripts() {
  // Scripts may queue more (a jump runs the target frame's script): every
  // run and every step inside it spends from the advance's budget.
  while (!queue_.empty() && !budget_.Exhausted()) {
    // The queue is moved out so the runner can push new entries while the batch runs.
    auto batch = std::move(queue_);
    queue_.clear();
    for (const Queued& q : batch) {
      // Each queued block costs one unit; once the budget fails, the rest of the batch is dropped.
      if (!budget_.Spend()) break;
      Clip* clip = Find(q.serial);
      if (clip && runner_) runner_(*this, *clip, *q.actions);
    }
  }
  // What is still queued once the budget is spent is discarded, not carried into the next tick.
  queue_.clear();
}

std::optional<Rect> Stage::Bounds(const Clip& clip, const Matrix& m) const {
  // Stays empty when the clip and its children draw nothing, and the union grows from the first
  // rectangle found.
  std::optional<Rect> out;
  auto add = [&out](const Rect& r) {
    if (!out) {
      out = r;
      return;
    }
    out->xmin = std::min(out->xmin, r.xmin);
    out->ymin = std::min(out->ymin, r.ymin);
    out->xmax = std::max(out->xmax, r.xmax);
    out->ymax = std::max(out->ymax, r.ymax);
  };
  auto addRect = [&](const Rect& r, const Matrix& t) {
    // All four corners are transformed, since a rotation or skew can put any of them at an
    // extreme.
    double xs[4] = {double(r.xmin), double(r.xmax), double(r.xmin), double(r.xmax)};
    double ys[4] = {double(r.ymin), double(r.ymin), double(r.ymax), double(r.ymax)};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < 4; ++i) {
      const double x = t.a * xs[i] + t.c * ys[i] + t.tx, y = t.b * xs[i] + t.d * ys[i] + t.ty;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // Rounded to the nearest twip and clamped to ±1e9 so the result fits int32_t.
    auto clampTwips = [](double v) { return int32_t(std::clamp(std::floor(v + 0.5), -1e9, 1e9)); };
    add({clampTwips(x0), clampTwips(x1), clampTwips(y0), clampTwips(y1)});
  };
  if (clip.drawing)
    if (auto r = clip.drawing->Bounds()) addRect(*r, m);
  if (clip.character) {
    if (const auto* shape = std::get_if<ShapeCharacter>(clip.character.get())) {
      addRect(shape->bounds, m);
    } else if (const auto* morph = std::get_if<MorphCharacter>(clip.character.get())) {
      // The ratio runs from 0 to 65535: 32768 gives t of about 0.5, halfway between the start and
      // end bounds.
      const double t = clip.ratio / 65535.0;
      const Rect& s = morph->tag.startBounds;
      const Rect& e = morph->tag.endBounds;
      auto lerp = [t](int32_t a, int32_t b) { return int32_t(std::lround(a + (double(b) - a) * t)); };
      addRect({lerp(s.xmin, e.xmin), lerp(s.xmax, e.xmax), lerp(s.ymin, e.ymin), lerp(s.ymax, e.ymax)}, m);
    } else if (const auto* text = std::get_if<TextCharacter>(clip.character.get())) {
      addRect(text->tag.bounds, m);
    }
  }
  if (clip.field) addRect(clip.field->Laid(*clip.movie).box, m);
  for (const auto& [depth, child] : clip.children) {
    // Each child's matrix is composed after the parent's, matching WorldMatrix.
    if (auto r = Bounds(*child, m * child->matrix)) add(*r);
  }
  return out;
}

uint16_t Stage::AddScriptBitmap(int width, int height, uint32_t pixel) {
  // Ids from the top down, past those the movie defines.
  while (nextBitmapId_ > 0 && data_->characters.count(nextBitmapId_)) --nextBitmapId_;
  if (nextBitmapId_ == 0) return 0;
  auto b = std::make_unique<Bitmap>();
  b->width = width, b->height = height;
  // Every pixel starts as `pixel`.
  b->pixels.assign(size_t(width) * height, pixel);
  scriptBitmaps_[nextBitmapId_] = std::move(b);
  // Returns the id just filled, and the next call starts one below it.
  return nextBitmapId_--;
}

Bitmap* Stage::ScriptBitmap(uint16_t id) {
  auto it = scriptBitmaps_.find(id);
  return it == scriptBitmaps_.end() ? nullptr : it->second.get();
}

const Bitmap* Stage::ScriptBitmap(uint16_t id) const {
  auto it = scriptBitmaps_.find(id);
  return it == scriptBitmaps_.end() ? nullptr : it->second.get();
}

const Bitmap* Stage::MovieBitmap(const MovieData& movie, uint16_t id) {
  auto it = movie.characters.find(id);
  // Null when the id is unknown or the character is not a bitmap.
  return it == movie.characters.end() ? nullptr : std::get_if<Bitmap>(it->second.get());
}

}  // namespace SWF::engine
