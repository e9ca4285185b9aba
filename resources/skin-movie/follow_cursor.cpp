// The script that lets one butterfly follow the cursor the mixer moves: each
// frame it covers a tenth of the way to the mouse, kept inside the frame's
// margins, and turns to face where it flies while it moves. A function
// defined once and called from every frame keeps the movie small.
#include "skin_movie.h"

namespace skinmovie {
namespace {

using namespace swfwriter::actions;

constexpr int kX = 0, kY = 1, kRotation = 10;  // the properties by number
constexpr double kEase = 0.1;
constexpr double kMargin = 40;  // keeps the butterfly on the leaves

// Math.min(hi, Math.max(lo, <the value on the stack>))
std::vector<uint8_t> Clamp(double lo, double hi) {
  return Join({PushNumber(lo), PushNumber(2), GetVariable("Math"), PushString("max"), CallMethod(), PushNumber(hi),
               PushNumber(2), GetVariable("Math"), PushString("min"), CallMethod()});
}

// Moves the butterfly a step of the way along one axis; leaves the step's
// whole distance in `reg`.
std::vector<uint8_t> Ease(const char* mouse, int property, double lo, double hi, uint8_t reg) {
  return Join({GetVariable(mouse), Clamp(lo, hi), GetProperty(kFollower, property), Subtract(), StoreRegister(reg),
               PushNumber(kEase), Multiply(), GetProperty(kFollower, property), Add(),
               SetProperty(kFollower, property)});
}

std::vector<uint8_t> FollowBody() {
  // Heading from the distance left: atan2(dy, dx) in degrees, a quarter turn
  // on as the head points up; only while far enough to have a direction.
  const auto turn =
      Join({PushRegister(1), PushRegister(2), PushNumber(2), GetVariable("Math"), PushString("atan2"), CallMethod(),
            PushNumber(180 / 3.14159265358979), Multiply(), PushNumber(90), Add(), SetProperty(kFollower, kRotation)});
  return Join({Ease("_xmouse", kX, kMargin, kWidth - kMargin, 1), Ease("_ymouse", kY, kMargin, kHeight - kMargin, 2),
               PushRegister(1), PushDuplicate(), Multiply(), PushRegister(2), PushDuplicate(), Multiply(), Add(),
               PushNumber(4), Greater(), Not(), If(int16_t(turn.size())), turn});
}

}  // namespace

std::vector<uint8_t> DefineFollow() { return DefineFunction2("follow", FollowBody()); }

std::vector<uint8_t> CallFollow() { return Call("", "follow", {}); }

}  // namespace skinmovie
