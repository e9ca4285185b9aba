// The ActionScript 1/2 subset decorative movies use: timeline control and
// frame labels, variables and clip properties, arithmetic, comparisons,
// jumps, functions as values, the mouse and startDrag, empty clips and text
// fields made by script, the clips' drawing methods and the fields'
// properties, masks set by script, BitmapData, and loads of movies and
// pictures (carried out by the stage between frames). Unknown actions are
// skipped; every run is bounded in steps and call depth and spends from the
// advance's budget, so no script can hang the player, and what scripts hold
// (values, drawings, the clips they made) counts against a memory budget: a
// movie that runs over a bound on one run, on call depth or on memory loses
// its scripts, never the process.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>

#include "engine/limit_reports.h"
#include "engine/script_memory.h"
#include "engine/script_object.h"
#include "engine/script_value.h"
#include "engine/stage.h"
#include "platform/ticks.h"

namespace SWF::engine {

class Script {
 public:
  static constexpr size_t kMaxSteps = 200000;  // actions per frame script, its calls included
  static constexpr int kMaxCallDepth = 16;

  // Installs itself as the stage's action runner; getTimer reads `ticks`;
  // reports its end through `reports`.
  Script(Stage& stage, platform::TickCounter& ticks, LimitReports& reports);

  void SetMouse(double x, double y);
  const ScriptMemory& Memory() const { return memory_; }
  // Set once the scripts ran out of memory, nested calls too deep or one ran
  // too long: none run any more.
  bool Stopped() const { return stopped_; }

 private:
  friend class Interpreter;
  Stage& stage_;
  platform::TickCounter& ticks_;
  LimitReports& reports_;
  ScriptMemory memory_;
  bool stopped_ = false;
  double mouseX_ = 0, mouseY_ = 0;
  uint64_t dragged_ = 0;  // serial of the clip following the mouse
  bool dragCentre_ = false;
  double dragDx_ = 0, dragDy_ = 0;
  std::unordered_map<uint64_t, std::map<std::string, Value>> variables_;
  // MovieClipLoaders waiting for their loads, by ticket.
  std::unordered_map<uint64_t, std::shared_ptr<ScriptObject>> loaders_;
  uint64_t nextTicket_ = 1;
  // What clips made by scripts, and drawings, hold, by clip; charged to
  // memory_ as well, so that neither grows without end.
  struct ClipBytes {
    size_t clip = 0, drawing = 0;
  };
  std::unordered_map<uint64_t, ClipBytes> clipBytes_;
  size_t stored_ = 0;  // bytes of variables_ and clipBytes_, charged to memory_

  void Run(Clip& clip, std::span<const uint8_t> actions);
  // Calls each clip's onEnterFrame function, in no set order.
  void EnterFrame();
  // Runs `body`, turning a bound it passes into the end of every script.
  template <typename Body>
  void Guarded(Body body);
  // Ends every script of the movie for good, with one line through the reports.
  void Stop(LimitReports::Kind kind, const std::string& why);
  // Charges for a clip a script made, and for what `clip`'s drawing and text
  // hold now.
  void ChargeMadeClip(const Clip& clip);
  void ChargeContent(const Clip& clip);
  void ForgetClip(uint64_t serial);
  // Removes a clip's variable; false when it has none by that name.
  bool DeleteVariable(uint64_t serial, const std::string& name);
  void LoadDone(uint64_t ticket, Clip* clip, const std::string& error);
  void FollowMouse();
};

}  // namespace SWF::engine
