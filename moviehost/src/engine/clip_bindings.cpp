// What scripts see of a clip: its properties, its methods, its timeline,
// and dragging it with the mouse.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/script_filters.h"

namespace SWF::engine {

namespace {

// The transform parts scripts see: position in pixels, scales in percent,
// rotation in degrees.
struct Parts {
  double x, y, xscale, yscale, rotation;
};

// A mirrored matrix keeps its mirror as a negative y scale, so that
// composing the parts again gives the same matrix.
Parts Decompose(const format::Matrix& m) {
  // The x scale is the length of the first column. For a = 0.5 and b = 0 that is 0.5, so _xscale
  // reads 50.
  const double xs = std::sqrt(m.a * m.a + m.b * m.b);
  // The y scale takes the sign of the determinant. The matrix (1, 0, 0, -1) gives ys = -1 and
  // rotation 0, so _yscale reads -100, and Compose rebuilds d = -1.
  const double ys = std::copysign(std::sqrt(m.c * m.c + m.d * m.d), m.a * m.d - m.b * m.c);
  // Translation is stored in twips, 20 to a pixel. Rotation comes from the first column alone, so
  // any skew in the matrix is dropped when these parts are composed again.
  return {m.tx / 20, m.ty / 20, xs * 100, ys * 100, std::atan2(m.b, m.a) * 180 / kPi};
}

format::Matrix Compose(const Parts& p) {
  // This is the inverse of Decompose for a matrix without skew. Rotation 90 with both scales at
  // 100 gives a = 0, b = 1, c = -1, d = 0, within rounding.
  const double r = p.rotation * kPi / 180, xs = p.xscale / 100, ys = p.yscale / 100;
  return {xs * std::cos(r), xs * std::sin(r), -ys * std::sin(r), ys * std::cos(r), p.x * 20, p.y * 20};
}

}  // namespace

// Names starting with an underscore are matched in lowercase. Variables are looked up by the name
// exactly as written.
Value Interpreter::Property(Clip& c, const std::string& rawName) {
  const std::string name = Lower(rawName);
  // Plain names, most of what scripts read, are none of the built-in ones.
  if (name.empty() || name[0] != '_') return OwnProperty(c, rawName, name);
  const Parts p = Decompose(c.matrix);
  if (name == "_x") return p.x;
  if (name == "_y") return p.y;
  if (name == "_xscale") return p.xscale;
  if (name == "_yscale") return p.yscale;
  if (name == "_rotation") return p.rotation;
  // am is kept in 256ths, so 256 reads as 100 and 128 reads as 50.
  if (name == "_alpha") return c.colorTransform.am * 100.0 / 256;
  if (name == "_visible") return c.visible;
  // Frames count from 0 inside the clip and from 1 for scripts.
  if (name == "_currentframe") return double(c.frame + 1);
  // A clip without a timeline reports one frame. Every frame is reported as loaded.
  if (name == "_totalframes" || name == "_framesloaded") return double(c.IsSprite() ? c.timeline->frames.size() : 1);
  if (name == "_name") return c.name;
  if (name == "_width" || name == "_height") {
    auto r = stage_.Bounds(c, c.matrix);
    if (!r) return 0.0;
    // The size uses the clip's own matrix, so it is measured in the parent's space. A box 2000
    // twips wide reads as 100 pixels. The subtraction is done in doubles.
    return name == "_width" ? (double(r->xmax) - r->xmin) / 20 : (double(r->ymax) - r->ymin) / 20;
  }
  if (name == "_xmouse" || name == "_ymouse") {
    // The mouse in the clip's own coordinates.
    format::Matrix m = GlobalMatrix(c);
    // This solves m·(lx, ly) = (gx, gy) with the 2x2 inverse. A clip scaled to zero has no
    // inverse, so it reads 0.
    const double det = m.a * m.d - m.b * m.c;
    const double gx = s_.mouseX_ * 20 - m.tx, gy = s_.mouseY_ * 20 - m.ty;
    if (std::fabs(det) < 1e-12) return 0.0;
    const double lx = (m.d * gx - m.c * gy) / det, ly = (-m.b * gx + m.a * gy) / det;
    return name == "_xmouse" ? lx / 20 : ly / 20;
  }
  // A clip is handed to scripts by its serial. The root has no parent, so it reads undefined.
  if (name == "_parent") return c.parent ? Value(ClipRef{c.parent->serial}) : Value(Undefined{});
  if (name == "_focusrect") {
    if (c.focusRect) return *c.focusRect;
    // When unset, a nested clip reads null and the root reads true, since an unset root shows the
    // focus rectangle.
    return c.parent ? Value(Null{}) : Value(true);
  }
  return OwnProperty(c, rawName, name);
}

// The clip's filters, a text field's property, a child by its name, or a
// variable.
Value Interpreter::OwnProperty(Clip& c, const std::string& rawName, const std::string& name) {
  // Only version 8 movies have a filters property. In earlier versions the name falls through and
  // acts as a child name or a variable.
  if (name == "filters" && version_ >= 8) return FilterArray(c.filters, Maker());
  if (c.field)
    if (auto v = FieldProperty(*c.field, name); !std::holds_alternative<Undefined>(v)) return v;
  // A child found by this name hides a variable of the same name.
  if (Clip* child = Child(c, rawName)) return ClipRef{child->serial};
  auto& vars = s_.variables_[c.serial];
  auto it = vars.find(rawName);
  return it == vars.end() ? Value(Undefined{}) : it->second;
}

void Interpreter::SetProperty(Clip& c, const std::string& rawName, const Value& v) {
  const std::string name = Lower(rawName);
  // Names without an underscore go to text fields, children's variables and the clip's variables.
  if (name.empty() || name[0] != '_') return SetOwnProperty(c, rawName, name, v);
  Parts p = Decompose(c.matrix);
  const double n = Num(v);
  // Each transform setter decomposes the matrix, replaces one part and composes it again, so
  // setting _x keeps scale and rotation as they read. Values that are not finite are ignored, and
  // others are clamped to ±1e7. Marking the clip scripted keeps the timeline from overwriting the
  // new matrix.
  auto setParts = [&](double& field) {
    if (!std::isfinite(n)) return;
    field = std::clamp(n, -1e7, 1e7);
    c.matrix = Compose(p);
    c.scripted = true;
  };
  if (name == "_x") return setParts(p.x);
  if (name == "_y") return setParts(p.y);
  if (name == "_xscale") return setParts(p.xscale);
  if (name == "_yscale") return setParts(p.yscale);
  if (name == "_rotation") return setParts(p.rotation);
  if (name == "_alpha") {
    // Percent becomes 256ths, so 50 gives 128. The clamp keeps the int32 cast in range.
    if (std::isfinite(n)) c.colorTransform.am = int32_t(std::clamp(n, -1e4, 1e4) * 256 / 100);
    c.scripted = true;
    return;
  }
  if (name == "_visible") {
    c.visible = Truthy(v);
    return;
  }
  if (name == "_focusrect") {
    // Null leaves a clip to the movie's own setting, the root's.
    if (std::holds_alternative<Null>(v) || std::holds_alternative<Undefined>(v)) c.focusRect.reset();
    else c.focusRect = Truthy(v);
    return;
  }
  // Other properties are read-only here.
}

void Interpreter::SetOwnProperty(Clip& c, const std::string& rawName, const std::string& name, const Value& v) {
  if (name == "filters" && version_ >= 8) {
    c.filters = FiltersOf(v, [this](const Value& x) { return Num(x); });
    return;
  }
  if (c.field && SetFieldProperty(c, name, v)) return;
  auto& vars = s_.variables_[c.serial];
  auto it = vars.find(rawName);
  // A clip holds at most 10000 variables. Past that a new name is dropped without notice, but
  // existing variables can still be replaced.
  if (it == vars.end() && vars.size() >= 10000) return;
  // The charge is the new value's bytes, plus the key and a node for a new entry. For a replaced
  // value, the old bytes are released next. Replacing 40 bytes with 10 charges 10 and releases 40.
  const size_t add = Bytes(v) + (it == vars.end() ? rawName.size() + kNodeBytes : 0);
  memory_.Charge(add);
  s_.stored_ += add;
  if (it == vars.end()) {
    vars.emplace(rawName, v);
    return;
  }
  const size_t old = Bytes(it->second);
  memory_.Release(old);
  s_.stored_ -= old;
  it->second = v;
}

// Any number, NaN and infinities included, names a property or none.
const char* Interpreter::PropertyName(double index) {
  static const char* const names[] = {"_x",           "_y",           "_xscale",       "_yscale",       "_currentframe",
                                      "_totalframes", "_alpha",       "_visible",      "_width",        "_height",
                                      "_rotation",    "_target",      "_framesloaded", "_name",         "_droptarget",
                                      "_url",         "_highquality", "_focusrect",    "_soundbuftime", "_quality",
                                      "_xmouse",      "_ymouse"};
  // Index 0 is _x and 21 is _ymouse. Fractions round down, so 3.7 names _yscale. Values outside
  // 0..21 give the empty string, and so does NaN, which fails both tests.
  return index >= 0 && index < 22 ? names[size_t(index)] : "";
}

// frame is 0-based. Only sprites and the root can go to a frame.
void Interpreter::Goto(Clip* c, unsigned frame, bool play) {
  if (!c || !c->IsSprite()) return;
  stage_.GotoFrame(*c, frame);
  c->playing = play;
}

// A string is tried first as a frame label, in lowercase. If no label matches and it is not a
// number, the call returns false, but a numeric string like "3" goes on. Numbers count from 1, so
// 3 goes to index 2, and they are capped at 1e6. Numbers below 1 or not finite do nothing but
// still return true.
bool Interpreter::GotoValue(Clip* c, const Value& v, bool play) {
  if (!c || !c->IsSprite()) return false;
  if (auto* label = std::get_if<std::string>(&v)) {
    auto it = c->timeline->labels.find(Lower(*label));
    if (it != c->timeline->labels.end()) {
      Goto(c, it->second, play);
      return true;
    }
    const double n = Num(v);
    if (std::isnan(n)) return false;
  }
  const double n = Num(v);
  if (std::isfinite(n) && n >= 1) Goto(c, unsigned(std::min(n, 1e6)) - 1, play);
  return true;
}

void Interpreter::StartDrag(Clip& c, bool centre) {
  s_.dragged_ = c.serial;
  s_.dragCentre_ = centre;
  const Parts p = Decompose(c.matrix);
  // Without centring, the offset between the clip and the pointer is kept in pixels, so the clip
  // holds its place relative to the pointer. Only one dragged serial is kept.
  s_.dragDx_ = centre ? 0 : p.x - s_.mouseX_;
  s_.dragDy_ = centre ? 0 : p.y - s_.mouseY_;
  s_.FollowMouse();
}

// Names are compared in lowercase. In version 6 and later movies, a text field's method, when it
// gives a value, comes before the clip's. In earlier versions, the methods after the version check
// give undefined and never reach DrawingMethod.
Value Interpreter::CallClipMethod(Clip& c, const std::string& m, const std::vector<Value>& args) {
  if (c.field && version_ >= 6)
    if (auto v = CallFieldMethod(*c.field, m, args)) return *v;
  if (m == "play") c.playing = true;
  else if (m == "stop") c.playing = false;
  else if (m == "gotoandstop" && !args.empty()) GotoValue(&c, args[0], false);
  else if (m == "gotoandplay" && !args.empty()) GotoValue(&c, args[0], true);
  else if (m == "nextframe") Goto(&c, c.frame + 1, false);
  else if (m == "prevframe" && c.frame > 0) Goto(&c, c.frame - 1, false);
  else if (m == "startdrag") StartDrag(c, !args.empty() && Truthy(args[0]));
  else if (m == "stopdrag") s_.dragged_ = 0;
  else if (m == "getbytesloaded" || m == "getbytestotal") return 1.0;
  else if (m == "removemovieclip") stage_.Remove(c);
  else if (m == "getdepth") return double(c.depth - kScriptDepths);
  else if (m == "duplicatemovieclip" && args.size() >= 2) return Duplicate(c, Str(args[0]), Num(args[1]));
  else if (m == "swapdepths" && !args.empty()) SwapDepths(c, args[0]);
  else if (m == "loadmovie" && !args.empty()) LoadInto(c, Str(args[0]), 0);
  else if (m == "unloadmovie") LoadInto(c, "", 0);
  else if (version_ < 6) return Undefined{};  // what follows came with version 6 movies
  else if (m == "createemptymovieclip" && args.size() >= 2) return CreateEmptyClip(c, args);
  else if (m == "createtextfield" && args.size() >= 6) return CreateTextField(c, args);
  else if (m == "getnexthighestdepth" && version_ >= 7) return NextHighestDepth(c);
  else if (m == "setmask") SetMask(c, args.empty() ? Value(Null{}) : args[0]);
  else if (m == "attachbitmap" && args.size() >= 2 && version_ >= 8) return AttachBitmap(c, args);
  else DrawingMethod(c, m, args);
  // Methods with no result give undefined, and so do names passed on to DrawingMethod.
  return Undefined{};
}

Value Interpreter::CreateEmptyClip(Clip& parent, const std::vector<Value>& args) {
  const double depth = Num(args[1]);
  if (!std::isfinite(depth)) return Undefined{};
  // Room is checked before the stage makes the clip. The new clip is charged only once it exists.
  memory_.CheckRoom(kMadeClipBytes);
  Clip* made = stage_.CreateEmptyClip(parent, Str(args[0]), StageDepth(depth));
  if (!made) return Undefined{};
  s_.ChargeMadeClip(*made);
  return ClipRef{made->serial};
}

Value Interpreter::Duplicate(Clip& c, const std::string& name, double depth) {
  if (!std::isfinite(depth)) return Undefined{};
  // The room checked for a copy includes its drawing commands, and the copy is then charged both
  // as a made clip and for its content.
  memory_.CheckRoom(kMadeClipBytes + (c.drawing ? c.drawing->Commands() * kCommandBytes : 0));
  Clip* copy = stage_.Duplicate(c, name, StageDepth(depth));
  if (!copy) return Undefined{};
  s_.ChargeMadeClip(*copy);
  s_.ChargeContent(*copy);
  return ClipRef{copy->serial};
}

double Interpreter::NextHighestDepth(const Clip& c) {
  // Children are keyed by stage depth, so the last child is the highest. Script depths are offset
  // by kScriptDepths, so a highest child at kScriptDepths + 4 gives 5. Children that sit only
  // below the script range give 0.
  return c.children.empty() ? 0.0 : std::max(0.0, double(c.children.rbegin()->first) - kScriptDepths + 1);
}

// Swaps places with a sibling, or moves to a depth, swapping with whatever
// is there.
void Interpreter::SwapDepths(Clip& c, const Value& with) {
  // The root has no siblings to swap with.
  if (!c.parent) return;
  int to;
  Clip* other = ClipOf(with);
  // A name that is not a number names a sibling, as a path would.
  if (const auto* path = std::get_if<std::string>(&with); path && std::isnan(Num(with)))
    other = Resolve(*path, c.parent);
  if (other) {
    // A clip given by reference or path must share the parent, or nothing changes.
    if (other->parent != c.parent) return;
    to = other->depth;
  } else {
    const double d = Num(with);
    if (!std::isfinite(d)) return;
    to = StageDepth(d);
  }
  auto& siblings = c.parent->children;
  const int from = c.depth;
  if (to == from) return;
  // Both nodes are taken out before either goes back, so the keys never collide. Each clip's depth
  // is kept equal to its map key. If no clip sits at the target depth, this clip only moves.
  auto mine = siblings.extract(from);
  auto theirs = siblings.extract(to);
  mine.key() = to;
  mine.mapped()->depth = to;
  siblings.insert(std::move(mine));
  if (theirs) {
    theirs.key() = from;
    theirs.mapped()->depth = from;
    siblings.insert(std::move(theirs));
  }
}

void Interpreter::SetMask(Clip& c, const Value& mask) { stage_.SetMask(c, ClipOf(mask)); }

}  // namespace SWF::engine
