// The ActionScript 1/2 subset decorative movies use: timeline control and
// frame labels, variables and clip properties, arithmetic, comparisons,
// jumps, simple functions, the mouse and startDrag. Unknown actions are
// skipped; every run is bounded in steps and call depth, so no script can
// hang the player.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <variant>

#include "engine/stage.h"
#include "platform/ticks.h"

namespace SWF::engine {

struct ClipRef {
  uint64_t serial = 0;
};
struct Undefined {};
struct Null {};
using Value = std::variant<Undefined, Null, bool, double, std::string, ClipRef>;

class Script {
 public:
  static constexpr size_t kMaxSteps = 200000;  // actions per frame script
  static constexpr int kMaxCallDepth = 16;

  // Installs itself as the stage's action runner; getTimer reads `ticks`.
  Script(Stage& stage, platform::TickCounter& ticks);

  void SetMouse(double x, double y);

 private:
  friend class Interpreter;
  Stage& stage_;
  platform::TickCounter& ticks_;
  double mouseX_ = 0, mouseY_ = 0;
  uint64_t dragged_ = 0;  // serial of the clip following the mouse
  bool dragCentre_ = false;
  double dragDx_ = 0, dragDy_ = 0;
  std::unordered_map<uint64_t, std::map<std::string, Value>> variables_;
  struct Function {
    std::vector<std::string> params;
    std::vector<uint8_t> body;
  };
  std::map<std::string, Function> functions_;

  void Run(Clip& clip, std::span<const uint8_t> actions);
  void FollowMouse();
};

}  // namespace SWF::engine
