/*
 * Runs a movie's scripts for the stage and keeps what they share between runs: each clip's
 * variables, the dragged clip, MovieClipLoaders waiting on tickets, and the bytes scripts hold.
 * The constructor hooks Run, ForgetClip, EnterFrame and LoadDone into the stage, and each does its
 * interpreter work inside Guarded, which turns a passed bound into Stop. Each byte charged to
 * memory_ is also added to stored_ and to a per-clip or per-variable count, so ForgetClip,
 * DeleteVariable and Stop release what was charged. After each guarded run that finishes,
 * FollowMouse moves the dragged clip.
 */
#include "engine/script.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/interpreter.h"

namespace SWF::engine {

Script::Script(Stage& stage, platform::TickCounter& ticks, LimitReports& reports)
    : stage_(stage), ticks_(ticks), reports_(reports) {
  // These lambdas capture this, so the Script must outlive the stage's calls through them.
  stage_.SetActionRunner([this](Stage&, Clip& clip, std::span<const uint8_t> actions) { Run(clip, actions); });
  stage_.SetForgetHook([this](uint64_t serial) { ForgetClip(serial); });
  stage_.SetEnterFrameHook([this] { EnterFrame(); });
  stage_.SetLoadHook([this](uint64_t ticket, Clip* clip, const std::string& error) { LoadDone(ticket, clip, error); });
}

void Script::LoadDone(uint64_t ticket, Clip* clip, const std::string& error) {
  auto it = loaders_.find(ticket);
  // Tickets start at 1, so a load made with ticket 0, or one whose loader Stop cleared, finds no
  // entry and is ignored.
  if (it == loaders_.end()) return;
  // Moved out and erased before the handlers run, so a second LoadDone for this ticket finds
  // nothing.
  const std::shared_ptr<ScriptObject> loader = std::move(it->second);
  loaders_.erase(it);
  // The handlers run as scripts of the root clip; an empty error counts as a successful load.
  Guarded([&] { Interpreter(*this, stage_.Root(), 0, nullptr).Notify(loader, clip, error.empty()); });
}

bool Script::DeleteVariable(uint64_t serial, const std::string& name) {
  auto vars = variables_.find(serial);
  if (vars == variables_.end()) return false;
  auto it = vars->second.find(name);
  if (it == vars->second.end()) return false;
  // The same sum ForgetClip releases for each variable, keeping memory_ and stored_ in step.
  const size_t bytes = kNodeBytes + name.size() + Bytes(it->second);
  memory_.Release(bytes);
  stored_ -= bytes;
  vars->second.erase(it);
  return true;
}

void Script::Run(Clip& clip, std::span<const uint8_t> actions) {
  Guarded([&] { Interpreter(*this, clip, 0, nullptr).Run(actions); });
}

void Script::EnterFrame() {
  // Collected first: the handlers may add, change or remove them.
  std::vector<std::pair<uint64_t, Value>> handlers;
  for (const auto& [serial, vars] : variables_)
    if (auto it = vars.find("onEnterFrame"); it != vars.end() && std::holds_alternative<FunctionRef>(it->second))
      handlers.emplace_back(serial, it->second);
  // A handler runs only if its clip is still on the stage and Spend succeeds; otherwise it is
  // skipped this frame.
  for (const auto& handler : handlers)
    if (Clip* c = stage_.Find(handler.first); c && stage_.Budget().Spend())
      Guarded([&] { Interpreter(*this, *c, 0, nullptr).Call(handler.second); });
}

template <typename Body>
void Script::Guarded(Body body) {
  // Once stopped nothing runs, and FollowMouse is skipped as well.
  if (stopped_) return;
  try {
    body();
  } catch (const ScriptMemoryExceeded&) {
    // kBudget >> 20 gives the budget in whole megabytes, rounded down.
    Stop(LimitReports::kScriptMemory, "its scripts held more than " + std::to_string(ScriptMemory::kBudget >> 20) +
                                          " MB (values, drawings and the clips they made) and were stopped");
    return;
  } catch (const ScriptTooLong& cut) {
    Stop(LimitReports::kScriptSteps, "a script ran more than " + std::to_string(kMaxSteps) + " actions at once (at " +
                                         cut.action + "); its scripts were stopped");
    return;
  } catch (const CallsTooDeep&) {
    Stop(LimitReports::kCallDepth, "its functions called each other more than " + std::to_string(kMaxCallDepth) +
                                       " deep; its scripts were stopped");
    return;
  } catch (const std::bad_alloc&) {
    Stop(LimitReports::kScriptMemory, "its scripts ran out of memory and were stopped");
    return;
  }
  // Reached only when body returned normally: the dragged clip is moved to the current mouse
  // position after every such run.
  FollowMouse();
}

void Script::Stop(LimitReports::Kind kind, const std::string& why) {
  stopped_ = true;
  // What scripts drew goes with them: it may be far more than a frame can draw.
  for (const auto& [serial, bytes] : clipBytes_)
    if (Clip* c = stage_.Find(serial); c && bytes.drawing) c->drawing.reset();
  variables_.clear();
  clipBytes_.clear();
  // With loaders_ empty, later LoadDone calls find no ticket and notify no one.
  loaders_.clear();
  // stored_ is the sum of everything charged, so one release returns it all.
  memory_.Release(stored_);
  stored_ = 0;
  dragged_ = 0;
  reports_.Once(kind, why);
}

void Script::ChargeMadeClip(const Clip& clip) {
  memory_.Charge(kMadeClipBytes);
  clipBytes_[clip.serial].clip += kMadeClipBytes;
  stored_ += kMadeClipBytes;
}

void Script::ChargeContent(const Clip& clip) {
  const size_t now =
      (clip.drawing ? clip.drawing->Commands() * kCommandBytes : 0) + (clip.field ? clip.field->text.size() : 0);
  // A reference into the map: the first call for a clip creates its entry at 0.
  size_t& was = clipBytes_[clip.serial].drawing;
  // Only the difference moves: was = 100, now = 160 charges 60; now = 40 releases 60.
  if (now > was) memory_.Charge(now - was);
  else memory_.Release(was - now);
  stored_ += now;
  stored_ -= was;
  was = now;
}

// A clip that leaves the display list takes its variables with it.
void Script::ForgetClip(uint64_t serial) {
  if (auto held = clipBytes_.find(serial); held != clipBytes_.end()) {
    memory_.Release(held->second.clip + held->second.drawing);
    stored_ -= held->second.clip + held->second.drawing;
    clipBytes_.erase(held);
  }
  // Clears the drag so FollowMouse stops looking for a clip that is gone.
  if (dragged_ == serial) dragged_ = 0;
  auto it = variables_.find(serial);
  if (it == variables_.end()) return;
  size_t bytes = 0;
  // Sums what each variable was charged, with the same formula as DeleteVariable.
  for (const auto& [name, value] : it->second) bytes += kNodeBytes + name.size() + Bytes(value);
  memory_.Release(bytes);
  stored_ -= bytes;
  variables_.erase(it);
}

void Script::FollowMouse() {
  Clip* c = stage_.Find(dragged_);
  if (!c) return;
  // The mouse is in stage pixels; the clip moves in its parent's space.
  format::Matrix parent;
  // A clip without a parent keeps the default matrix.
  if (c->parent) parent = GlobalMatrix(*c->parent);
  const double det = parent.a * parent.d - parent.b * parent.c;
  // A parent scaled to nothing has no inverse; the clip stays where it is.
  if (std::fabs(det) < 1e-12) return;
  // Pixels times 20 are twips, the unit the matrices use.
  const double gx = mouseX_ * 20 - parent.tx, gy = mouseY_ * 20 - parent.ty;
  // The inverse of the parent's 2x2 part applied to the offset point: with a = d = 2 and tx = 0, a
  // mouse at 10 px gives gx = 200 and lx = 2 * 200 / 4 = 100.
  const double lx = (parent.d * gx - parent.c * gy) / det, ly = (-parent.b * gx + parent.a * gy) / det;
  // The drag offsets are in pixels like the mouse; the clamp keeps huge results within ±1e9.
  c->matrix.tx = std::clamp(lx + dragDx_ * 20, -1e9, 1e9);
  c->matrix.ty = std::clamp(ly + dragDy_ * 20, -1e9, 1e9);
  c->scripted = true;
}

void Script::SetMouse(double x, double y) {
  mouseX_ = x;
  mouseY_ = y;
  FollowMouse();
}

}  // namespace SWF::engine
