/*
 * Implements the Movie handle: loading a movie from bytes or a file, stepping its stage, jumping
 * frames, reporting sizes and usage, and drawing into a caller's ARGB32 buffer with cairo.
 * Everything lives in one State holding the budgets, limit reports, parsed data, stage, script and
 * bitmap cache. Loading, ticks and frame jumps run through State::Advance, which starts a fresh
 * step budget, turns running out of memory into a movie that stands still, and reports once when a
 * frame ran over. The stop flag is checked between steps and handed to each drawing budget.
 */
#include "moviehost/movie.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/advance_budget.h"
#include "engine/limit_reports.h"
#include "engine/loader.h"
#include "engine/script.h"
#include "engine/stage.h"
#include "format/file_header.h"
#include "movie/movie_folder.h"
#include "render/bitmap_cache.h"
#include "render/stage_renderer.h"

namespace SWF {

// Member order matters: members are destroyed in reverse, so the script goes before the stage it
// was built on, and both before the budgets and reports they were handed.
struct Movie::State {
  State(const std::atomic<bool>* stopFlag, const std::string& name)
      : stop(stopFlag), load(stopFlag), advance(stopFlag), reports(name) {}
  const std::atomic<bool>* stop;
  // Spent by the movie and by every movie or picture it loads.
  engine::LoadBudget load;
  engine::AdvanceBudget advance;
  engine::LimitReports reports;
  // Where it loads from; none for a movie given from memory.
  std::optional<MovieFolder> folder;
  std::shared_ptr<const engine::MovieData> data;
  std::unique_ptr<engine::Stage> stage;
  std::unique_ptr<engine::Script> script;
  // Units spent by the most recent Render, reported through GetUsage.
  uint64_t lastDrawUnits = 0;
  render::BitmapCache cache;  // pictures of the clips cached as bitmaps, between renders
  // Set when a render runs out of its drawing budget without being stopped; nothing clears it.
  bool drawingCut = false;
  bool broken = false;  // memory ran out while playing: the movie stands still

  // With no stop flag given, the movie never counts as stopped.
  bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }

  // Runs one advance of the stage: `step` with a fresh budget.
  template <class Step>
  void Advance(Step step) {
    // Once broken, no step runs again, so a stage left half-changed by a failed allocation is not
    // advanced further.
    if (broken) return;
    advance.Begin();
    try {
      step();
    } catch (const std::bad_alloc&) {
      broken = true;
      reports.Once(engine::LimitReports::kOutOfMemory, "memory ran out while it played; it stands still");
    }
    // Checked after every advance; Once keeps the report from repeating.
    if (advance.EverRanOut())
      reports.Once(engine::LimitReports::kAdvance,
                   "a frame took more than " + std::to_string(engine::AdvanceBudget::kSteps) + " steps or " +
                       std::to_string(engine::AdvanceBudget::kTime.count()) +
                       " ms of timelines and scripts; the rest of that frame was skipped");
  }
};

Movie::Movie(std::unique_ptr<State> state) : state_(std::move(state)) {}
Movie::~Movie() = default;

std::unique_ptr<Movie> Movie::Load(std::span<const uint8_t> bytes, std::string* error, platform::TickCounter& ticks,
                                   const std::atomic<bool>* stop, const std::string& name) {
  try {
    // Parsed data comes first; the stage, script and load hooks are then built inside an advance,
    // so the first frame's scripts spend the step budget and a failed allocation there marks the
    // movie broken instead of throwing.
    auto state = std::make_unique<State>(stop, name);
    auto data = engine::LoadMovieData(bytes, state->load, error);
    if (!data) return nullptr;
    state->data = std::move(data);
    State& s = *state;
    s.Advance([&s, &ticks] {
      s.stage = std::make_unique<engine::Stage>(s.data, s.advance);
      s.script = std::make_unique<engine::Script>(*s.stage, ticks, s.reports);
      engine::LoadSupport support;
      support.budget = &s.load;
      // Loads read through the folder, which only LoadFile sets, after Load returns; a movie from
      // memory has none, so each of its loads is refused with a reason.
      support.fetch = [&s](const std::string& path, std::vector<uint8_t>& out, std::string& why) {
        if (!s.folder) {
          why = "a movie given from memory has no folder to load from";
          return false;
        }
        return s.folder->Read(path, out, why);
      };
      support.refused = [&s](const std::string& line) { s.reports.Once(engine::LimitReports::kLoadRefused, line); };
      s.stage->SetLoadSupport(std::move(support));
      // Clips drawn into bitmaps get their own drawing budget, sized to the target bitmap and
      // sharing the movie's stop flag.
      s.stage->SetClipPainter([&s](const engine::Clip& source, engine::Bitmap& target, const format::Matrix& toPixels,
                                   const format::ColorTransform& cx, const std::optional<format::Rect>& area) {
        render::DrawBudget budget(target.width, target.height, s.stop);
        render::DrawClipInto(*s.stage, source, target, toPixels, cx, area, budget);
      });
      s.stage->RunScripts();
    });
    // No script means the advance broke before building it; a set stop flag is named as the cause
    // ahead of memory.
    if (!s.script || s.Stopped()) {
      if (error) *error = s.Stopped() ? "loading was stopped" : "out of memory";
      return nullptr;
    }
    // A first frame that already reaches the stage's object limit refuses the whole movie.
    if (s.stage->LimitReached()) {
      if (error) *error = "too many objects on stage";
      return nullptr;
    }
    return std::unique_ptr<Movie>(new Movie(std::move(state)));
  } catch (const std::bad_alloc&) {
    if (error) *error = "out of memory";
    return nullptr;
  }
}

std::unique_ptr<Movie> Movie::LoadFile(const std::string& path, std::string* error, platform::TickCounter& ticks,
                                       const std::atomic<bool>* stop) {
  std::string why;
  std::vector<uint8_t> bytes;
  if (!ReadMovieFile(path, bytes, why)) {
    if (error) *error = "cannot open file: " + why;
    return nullptr;
  }
  // The path also names the movie in its limit reports.
  auto movie = Load(bytes, error, ticks, stop, path);
  // Its first frame may have asked for loads; they are carried out on the
  // first tick, by when the folder is known.
  if (movie) movie->state_->folder.emplace(path);
  return movie;
}

unsigned Movie::Version() const { return state_->data->version; }
double Movie::FrameRate() const { return state_->data->frameRate; }
unsigned Movie::FrameCount() const { return unsigned(state_->data->root.frames.size()); }
unsigned Movie::CurrentFrame() const { return state_->stage->Root().frame; }

unsigned Movie::StageWidth() const { return format::PixelWidth(state_->data->stage); }
unsigned Movie::StageHeight() const { return format::PixelHeight(state_->data->stage); }

// Both sides shrink by one factor when the larger exceeds kMaxSnapshotSide. For a width twice the
// limit, the scale is one half: the width becomes the limit and a height of 301 becomes
// lround(150.5) = 151.
void Movie::FitSnapshot(unsigned& width, unsigned& height) {
  const unsigned larger = std::max(width, height);
  if (larger <= kMaxSnapshotSide) return;
  const double scale = double(kMaxSnapshotSide) / larger;
  // The clamp keeps a very thin side at least one pixel and the rounded larger side within the
  // limit.
  width = std::clamp(unsigned(std::lround(width * scale)), 1u, kMaxSnapshotSide);
  height = std::clamp(unsigned(std::lround(height * scale)), 1u, kMaxSnapshotSide);
}

unsigned Movie::SnapshotWidth() const {
  unsigned w = StageWidth(), h = StageHeight();
  FitSnapshot(w, h);
  return w;
}

unsigned Movie::SnapshotHeight() const {
  unsigned w = StageWidth(), h = StageHeight();
  FitSnapshot(w, h);
  return h;
}

uint32_t Movie::BackgroundColor() const {
  const auto c = state_->stage->Background();
  // Packs the background as 0x00RRGGBB, red in the high byte.
  return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// A step that runs out of its budget ends the call: the movie falls behind
// rather than holding its caller up for every step due.
void Movie::Advance(unsigned steps) {
  State& s = *state_;
  // A broken or stopped movie takes no further steps; the rest of the count is dropped.
  for (unsigned i = 0; i < steps && !s.broken && !s.Stopped(); ++i) {
    s.Advance([&s] { s.stage->Tick(); });
    if (s.advance.Exhausted()) break;
  }
}

// Without scripts nothing runs, not even the first frames of sprites the jump
// places.
void Movie::GotoFrame(unsigned frame, bool scripts) {
  State& s = *state_;
  s.Advance([&s, frame, scripts] {
    // Queued scripts are either run now, inside the same advance and budget, or dropped, so a jump
    // without scripts leaves none pending.
    s.stage->GotoFrame(s.stage->Root(), frame, scripts);
    if (scripts) s.stage->RunScripts();
    else s.stage->DropScripts();
  });
}

// Only flags the root as playing; the frame moves on at the next Advance.
void Movie::Play() { state_->stage->Root().playing = true; }

double Movie::RootWidth() const {
  // Bounds are in twips, hence the division by 20; a root with no bounds counts as 0. For xmin 100
  // and xmax 2100 the width is 100 pixels.
  auto r = state_->stage->Bounds(state_->stage->Root(), {});
  return r ? (double(r->xmax) - r->xmin) / 20 : 0;
}

double Movie::RootHeight() const {
  auto r = state_->stage->Bounds(state_->stage->Root(), {});
  return r ? (double(r->ymax) - r->ymin) / 20 : 0;
}

void Movie::SetMouse(double x, double y) { state_->script->SetMouse(x, y); }

bool Movie::LimitReached() const { return state_->stage->LimitReached(); }

Movie::Usage Movie::GetUsage() const {
  const State& s = *state_;
  Usage u;
  u.timelineBytes = s.load.TimelineBytes();
  u.bitmapPixels = s.load.BitmapPixels();
  u.scriptBytes = s.script->Memory().Held();
  u.scriptPeakBytes = s.script->Memory().Peak();
  u.scriptsStopped = s.script->Stopped();
  u.steps = s.advance.TotalSteps();
  u.advanceRanOut = s.advance.EverRanOut();
  u.lastDrawUnits = s.lastDrawUnits;
  u.drawingCut = s.drawingCut;
  return u;
}

// The caller's buffer becomes a cairo ARGB32 surface drawn into in place; cairo rejects a stride
// it cannot use, and the call then fails.
bool Movie::Render(uint8_t* pixels, int width, int height, size_t stride) const {
  if (!pixels || width <= 0 || height <= 0) return false;
  cairo_surface_t* surface =
      cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, int(stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // The default scale mode: the whole stage is shown at the largest size
  // that keeps its aspect, centred in the surface.
  const auto& r = state_->data->stage;
  // Stage size in pixels from twips; an empty or inverted stage draws nothing and still returns
  // success.
  const double stageW = (double(r.xmax) - r.xmin) / 20, stageH = (double(r.ymax) - r.ymin) / 20;
  bool ok = true;
  if (stageW > 0 && stageH > 0) {
    // Example: a 550×400 stage in a 1100×1000 surface gives scale min(2, 2.5) = 2, offsets 0 and
    // 100, and k = 0.1 mapping twips to surface pixels, with the stage's own origin moved to those
    // offsets.
    const double scale = std::min(width / stageW, height / stageH);
    const double offX = (width - stageW * scale) / 2, offY = (height - stageH * scale) / 2;
    const double k = scale / 20;
    render::DrawBudget budget(width, height, state_->stop);
    render::DrawStage(cr, *state_->stage, {k, 0, 0, k, offX - r.xmin * k, offY - r.ymin * k}, budget, &state_->cache);
    state_->cache.Sweep();
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    state_->lastDrawUnits = budget.Spent();
    // A cut caused by the stop flag is not reported as too much drawing.
    if (budget.Exhausted() && !state_->Stopped()) {
      state_->drawingCut = true;
      state_->reports.Once(engine::LimitReports::kDrawing, "a frame needs more drawing than " +
                                                               std::to_string(render::DrawBudget::kUnits) +
                                                               " units; the rest of it was left out");
    }
  }
  cairo_destroy(cr);
  // Flushing before the surface is destroyed leaves the finished pixels in the caller's buffer.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace SWF
