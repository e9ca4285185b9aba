#include "engine/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "format/reader.h"

namespace SWF::engine {
namespace {

constexpr double kPi = 3.14159265358979323846;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// The transform parts scripts see: position in pixels, scales in percent,
// rotation in degrees.
struct Parts {
  double x, y, xscale, yscale, rotation;
};

Parts Decompose(const format::Matrix& m) {
  const double xs = std::sqrt(m.a * m.a + m.b * m.b), ys = std::sqrt(m.c * m.c + m.d * m.d);
  return {m.tx / 20, m.ty / 20, xs * 100, ys * 100, std::atan2(m.b, m.a) * 180 / kPi};
}

format::Matrix Compose(const Parts& p) {
  const double r = p.rotation * kPi / 180, xs = p.xscale / 100, ys = p.yscale / 100;
  return {xs * std::cos(r), xs * std::sin(r), -ys * std::sin(r), ys * std::cos(r), p.x * 20, p.y * 20};
}

format::Matrix GlobalMatrix(const Clip& clip) {
  format::Matrix m = clip.matrix;
  for (const Clip* c = clip.parent; c; c = c->parent) m = c->matrix * m;
  return m;
}

// What a value holds, as charged to the scripts' memory.
size_t Bytes(const Value& v) {
  const auto* str = std::get_if<std::string>(&v);
  return sizeof(Value) + (str ? str->size() : 0);
}

constexpr size_t kNodeBytes = 64;  // a map entry besides its key and value

// A function call's locals, charged to the scripts' memory while it runs.
class Locals {
 public:
  explicit Locals(ScriptMemory& memory) : memory_(memory) {}
  ~Locals() { memory_.Release(held_); }
  Locals(const Locals&) = delete;
  Locals& operator=(const Locals&) = delete;

  const Value* Find(const std::string& name) const {
    auto it = map_.find(name);
    return it == map_.end() ? nullptr : &it->second;
  }
  void Set(const std::string& name, Value v) {
    auto it = map_.find(name);
    const size_t add = Bytes(v) + (it == map_.end() ? name.size() + kNodeBytes : 0);
    memory_.Charge(add);
    held_ += add;
    if (it == map_.end()) {
      map_.emplace(name, std::move(v));
      return;
    }
    const size_t old = Bytes(it->second);
    memory_.Release(old);
    held_ -= old;
    it->second = std::move(v);
  }

 private:
  ScriptMemory& memory_;
  std::map<std::string, Value> map_;
  size_t held_ = 0;
};

}  // namespace

class Interpreter {
 public:
  Interpreter(Script& script, Clip& clip)
      : s_(script), stage_(script.stage_), memory_(script.memory_), this_(clip.serial), target_(clip.serial) {}
  // What the stack, the registers and the pool held goes with the run.
  ~Interpreter() { memory_.Release(held_); }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  void Run(std::span<const uint8_t> code, int depth, Locals* locals) {
    if (depth > Script::kMaxCallDepth) return;
    size_t pc = 0;
    while (pc < code.size() && steps_++ < Script::kMaxSteps && stage_.Budget().Spend()) {
      const uint8_t op = code[pc++];
      if (op == 0) return;
      std::span<const uint8_t> payload;
      if (op >= 0x80) {
        if (code.size() - pc < 2) return;
        const size_t len = size_t(code[pc] | code[pc + 1] << 8);
        pc += 2;
        if (len > code.size() - pc) return;
        payload = code.subspan(pc, len);
        pc += len;
      }
      try {
        if (!Step(op, payload, code, pc, depth, locals)) return;
      } catch (const format::ParseError&) {
        return;  // a malformed action ends the script
      }
    }
  }

  Value result;

 private:
  Clip* Target() { return stage_.Find(target_); }
  Clip* This() { return stage_.Find(this_); }

  void Hold(size_t bytes) {
    memory_.Charge(bytes);
    held_ += bytes;
  }
  void Unhold(size_t bytes) {
    memory_.Release(bytes);
    held_ -= bytes;
  }

  Value Pop() {
    if (stack_.empty()) return Undefined{};
    Value v = std::move(stack_.back());
    stack_.pop_back();
    Unhold(Bytes(v));
    return v;
  }
  void Push(Value v) {
    if (stack_.size() >= 4096) return;
    Hold(Bytes(v));
    stack_.push_back(std::move(v));
  }

  // No string grows past what the memory budget has left.
  std::string Concat(const Value& a, const Value& b) {
    std::string x = Str(a), y = Str(b);
    memory_.CheckRoom(x.size() + y.size());
    return x + y;
  }

  double Num(const Value& v) {
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* str = std::get_if<std::string>(&v)) {
      char* end = nullptr;
      const double d = std::strtod(str->c_str(), &end);
      return end && end != str->c_str() && *end == 0 ? d : (str->empty() ? 0 : NAN);
    }
    return stage_.Data().version >= 7 ? NAN : 0;
  }

  static std::string Str(const Value& v) {
    if (auto* str = std::get_if<std::string>(&v)) return *str;
    if (auto* d = std::get_if<double>(&v)) {
      if (std::isnan(*d)) return "NaN";
      if (*d == std::floor(*d) && std::fabs(*d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", *d);
        return buf;
      }
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.15g", *d);
      return buf;
    }
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (std::holds_alternative<Null>(v)) return "null";
    if (std::holds_alternative<ClipRef>(v)) return "_level0";
    return "";
  }

  bool Truthy(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (std::holds_alternative<ClipRef>(v)) return true;
    if (auto* str = std::get_if<std::string>(&v)) return stage_.Data().version >= 7 ? !str->empty() : Num(v) != 0;
    const double d = Num(v);
    return d != 0 && !std::isnan(d);
  }

  bool Equal(const Value& a, const Value& b) {
    if (a.index() == b.index()) {
      if (auto* x = std::get_if<ClipRef>(&a)) return x->serial == std::get<ClipRef>(b).serial;
      if (std::holds_alternative<std::string>(a)) return Str(a) == Str(b);
      if (std::holds_alternative<Undefined>(a) || std::holds_alternative<Null>(a)) return true;
      return Num(a) == Num(b);
    }
    const bool aNone = std::holds_alternative<Undefined>(a) || std::holds_alternative<Null>(a);
    const bool bNone = std::holds_alternative<Undefined>(b) || std::holds_alternative<Null>(b);
    if (aNone || bNone) return aNone && bNone;
    return Num(a) == Num(b);
  }

  // A clip from a path: "/a/b", "_root.a.b", "a", "_parent", "" (the target).
  Clip* Resolve(const std::string& path, Clip* from) {
    if (!from) return nullptr;
    Clip* c = from;
    std::string rest = path;
    if (rest.empty()) return c;
    if (rest[0] == '/') {
      c = &stage_.Root();
      rest = rest.substr(1);
    }
    size_t pos = 0;
    while (c && pos <= rest.size()) {
      size_t next = rest.find_first_of("./:", pos);
      if (next == std::string::npos) next = rest.size();
      const std::string part = rest.substr(pos, next - pos);
      if (part == "_root" || part == "_level0") {
        c = &stage_.Root();
      } else if (part == "_parent" || part == "..") {
        c = c->parent;
      } else if (part == "this" || part.empty()) {
      } else {
        c = Child(*c, part);
      }
      if (next >= rest.size()) break;
      pos = next + 1;
    }
    return c;
  }

  static Clip* Child(Clip& c, const std::string& name) {
    const std::string want = Lower(name);
    for (auto& [depth, child] : c.children)
      if (Lower(child->name) == want) return child.get();
    return nullptr;
  }

  Value Property(Clip& c, const std::string& rawName) {
    const std::string name = Lower(rawName);
    const Parts p = Decompose(c.matrix);
    if (name == "_x") return p.x;
    if (name == "_y") return p.y;
    if (name == "_xscale") return p.xscale;
    if (name == "_yscale") return p.yscale;
    if (name == "_rotation") return p.rotation;
    if (name == "_alpha") return c.colorTransform.am * 100.0 / 256;
    if (name == "_visible") return c.visible;
    if (name == "_currentframe") return double(c.frame + 1);
    if (name == "_totalframes" || name == "_framesloaded") return double(c.IsSprite() ? c.timeline->frames.size() : 1);
    if (name == "_name") return c.name;
    if (name == "_width" || name == "_height") {
      auto r = stage_.Bounds(c, c.matrix);
      if (!r) return 0.0;
      return name == "_width" ? (double(r->xmax) - r->xmin) / 20 : (double(r->ymax) - r->ymin) / 20;
    }
    if (name == "_xmouse" || name == "_ymouse") {
      // The mouse in the clip's own coordinates.
      format::Matrix m = GlobalMatrix(c);
      const double det = m.a * m.d - m.b * m.c;
      const double gx = s_.mouseX_ * 20 - m.tx, gy = s_.mouseY_ * 20 - m.ty;
      if (std::fabs(det) < 1e-12) return 0.0;
      const double lx = (m.d * gx - m.c * gy) / det, ly = (-m.b * gx + m.a * gy) / det;
      return name == "_xmouse" ? lx / 20 : ly / 20;
    }
    if (name == "_parent") return c.parent ? Value(ClipRef{c.parent->serial}) : Value(Undefined{});
    if (Clip* child = Child(c, rawName)) return ClipRef{child->serial};
    auto& vars = s_.variables_[c.serial];
    auto it = vars.find(rawName);
    return it == vars.end() ? Value(Undefined{}) : it->second;
  }

  void SetProperty(Clip& c, const std::string& rawName, const Value& v) {
    const std::string name = Lower(rawName);
    Parts p = Decompose(c.matrix);
    const double n = Num(v);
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
      if (std::isfinite(n)) c.colorTransform.am = int32_t(std::clamp(n, -1e4, 1e4) * 256 / 100);
      c.scripted = true;
      return;
    }
    if (name == "_visible") {
      c.visible = Truthy(v);
      return;
    }
    if (!name.empty() && name[0] == '_') return;  // other properties are read-only here
    auto& vars = s_.variables_[c.serial];
    auto it = vars.find(rawName);
    if (it == vars.end() && vars.size() >= 10000) return;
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

  // Splits "path:var" or "a.b.var" into the clip and the name.
  std::pair<Clip*, std::string> Split(const std::string& path) {
    size_t cut = path.rfind(':');
    if (cut == std::string::npos) cut = path.rfind('.');
    if (cut == std::string::npos) return {Target(), path};
    return {Resolve(path.substr(0, cut), Target()), path.substr(cut + 1)};
  }

  Value GetVariable(const std::string& path, Locals* locals) {
    if (locals)
      if (const Value* v = locals->Find(path)) return *v;
    if (path == "Math") return std::string("\x01Math");
    if (path == "_root" || path == "_level0") return ClipRef{stage_.Root().serial};
    if (path == "this") return ClipRef{this_};
    auto [clip, name] = Split(path);
    if (!clip) return Undefined{};
    if (path.find_first_of(":./") == std::string::npos) {
      if (name == "_parent") return clip->parent ? Value(ClipRef{clip->parent->serial}) : Value(Undefined{});
    }
    return Property(*clip, name);
  }

  void SetVariable(const std::string& path, const Value& v, Locals* locals) {
    if (locals && locals->Find(path)) {
      locals->Set(path, v);
      return;
    }
    auto [clip, name] = Split(path);
    if (clip) SetProperty(*clip, name, v);
  }

  void Goto(Clip* c, unsigned frame, bool play) {
    if (!c || !c->IsSprite()) return;
    stage_.GotoFrame(*c, frame);
    c->playing = play;
  }

  bool GotoValue(Clip* c, const Value& v, bool play) {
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

  Value CallMethod(const Value& object, const std::string& method, std::vector<Value>& args, int depth) {
    const std::string m = Lower(method);
    if (auto* str = std::get_if<std::string>(&object); str && *str == "\x01Math") {
      auto arg = [&](size_t i) { return i < args.size() ? Num(args[i]) : NAN; };
      if (m == "floor") return std::floor(arg(0));
      if (m == "ceil") return std::ceil(arg(0));
      if (m == "round") return std::floor(arg(0) + 0.5);
      if (m == "abs") return std::fabs(arg(0));
      if (m == "sqrt") return std::sqrt(arg(0));
      if (m == "sin") return std::sin(arg(0));
      if (m == "cos") return std::cos(arg(0));
      if (m == "atan2") return std::atan2(arg(0), arg(1));
      if (m == "min") return std::min(arg(0), arg(1));
      if (m == "max") return std::max(arg(0), arg(1));
      if (m == "random") return Random() / 4294967296.0;
      return Undefined{};
    }
    Clip* c = nullptr;
    if (auto* ref = std::get_if<ClipRef>(&object)) c = stage_.Find(ref->serial);
    if (!c) return Undefined{};
    if (m == "play") c->playing = true;
    else if (m == "stop") c->playing = false;
    else if (m == "gotoandstop" && !args.empty()) GotoValue(c, args[0], false);
    else if (m == "gotoandplay" && !args.empty()) GotoValue(c, args[0], true);
    else if (m == "nextframe") Goto(c, c->frame + 1, false);
    else if (m == "prevframe" && c->frame > 0) Goto(c, c->frame - 1, false);
    else if (m == "startdrag") StartDrag(*c, !args.empty() && Truthy(args[0]));
    else if (m == "stopdrag") s_.dragged_ = 0;
    else if (m == "getbytesloaded" || m == "getbytestotal") return 1.0;
    return Undefined{};
  }

  void StartDrag(Clip& c, bool centre) {
    s_.dragged_ = c.serial;
    s_.dragCentre_ = centre;
    const Parts p = Decompose(c.matrix);
    s_.dragDx_ = centre ? 0 : p.x - s_.mouseX_;
    s_.dragDy_ = centre ? 0 : p.y - s_.mouseY_;
    s_.FollowMouse();
  }

  uint32_t Random() {
    static thread_local uint32_t x = 2463534242u;
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    return x;
  }

  Value CallFunction(const std::string& name, std::vector<Value>& args, int depth) {
    auto it = s_.functions_.find(name);
    if (it == s_.functions_.end()) {
      const std::string n = Lower(name);
      if (n == "random" && !args.empty()) return double(Random() % uint32_t(std::clamp(Num(args[0]), 1.0, 4e9)));
      if (n == "int" && !args.empty()) return std::trunc(Num(args[0]));
      if (n == "number" && !args.empty()) return Num(args[0]);
      if (n == "string" && !args.empty()) return Str(args[0]);
      return Undefined{};
    }
    Clip* self = This();
    if (!self) return Undefined{};
    Locals locals(memory_);
    for (size_t i = 0; i < it->second.params.size(); ++i)
      locals.Set(it->second.params[i], i < args.size() ? args[i] : Undefined{});
    const std::vector<uint8_t> body = it->second.body;  // the table may change while it runs
    Interpreter inner(s_, *self);
    inner.steps_ = steps_;
    inner.Run(body, depth + 1, &locals);
    steps_ = inner.steps_;
    return inner.result;
  }

  std::vector<Value> Args() {
    const double n = Num(Pop());
    std::vector<Value> args;
    for (int i = 0; i < std::min(n, 64.0); ++i) args.push_back(Pop());
    return args;
  }

  // Any number, NaN and infinities included, names a property or none.
  static const char* PropertyName(double index) {
    static const char* const names[] = {
        "_x",          "_y",     "_xscale",      "_yscale",    "_currentframe", "_totalframes",  "_alpha",
        "_visible",    "_width", "_height",      "_rotation",  "_target",       "_framesloaded", "_name",
        "_droptarget", "_url",   "_highquality", "_focusrect", "_soundbuftime", "_quality",      "_xmouse",
        "_ymouse"};
    return index >= 0 && index < 22 ? names[size_t(index)] : "";
  }

  bool Step(uint8_t op, std::span<const uint8_t> payload, std::span<const uint8_t> code, size_t& pc, int depth,
            Locals* locals) {
    format::Reader r(payload);
    switch (op) {
      case 0x04:
        if (Clip* c = Target()) Goto(c, c->frame + 1, false);
        break;
      case 0x05:
        if (Clip* c = Target(); c && c->frame > 0) Goto(c, c->frame - 1, false);
        break;
      case 0x06:
        if (Clip* c = Target()) c->playing = true;
        break;
      case 0x07:
        if (Clip* c = Target()) c->playing = false;
        break;
      case 0x0A:
      case 0x47: {
        const Value b = Pop(), a = Pop();
        if (op == 0x47 && (std::holds_alternative<std::string>(a) || std::holds_alternative<std::string>(b)))
          Push(Concat(a, b));
        else Push(Num(a) + Num(b));
        break;
      }
      case 0x0B: {
        const double b = Num(Pop()), a = Num(Pop());
        Push(a - b);
        break;
      }
      case 0x0C: {
        const double b = Num(Pop()), a = Num(Pop());
        Push(a * b);
        break;
      }
      case 0x0D: {
        const double b = Num(Pop()), a = Num(Pop());
        Push(b == 0 ? (a == 0 || std::isnan(a) ? NAN : a > 0 ? INFINITY : -INFINITY) : a / b);
        break;
      }
      case 0x3F: {
        const double b = Num(Pop()), a = Num(Pop());
        Push(std::fmod(a, b));
        break;
      }
      case 0x0E: {
        const double b = Num(Pop()), a = Num(Pop());
        Push(a == b);
        break;
      }
      case 0x0F: {
        const double b = Num(Pop()), a = Num(Pop());
        Push(a < b);
        break;
      }
      case 0x48: {
        const Value b = Pop(), a = Pop();
        Push(Num(a) < Num(b));
        break;
      }
      case 0x67: {
        const Value b = Pop(), a = Pop();
        Push(Num(a) > Num(b));
        break;
      }
      case 0x49:
      case 0x66: {
        const Value b = Pop(), a = Pop();
        Push(op == 0x66 ? a.index() == b.index() && Equal(a, b) : Equal(a, b));
        break;
      }
      case 0x10: {
        const bool b = Truthy(Pop()), a = Truthy(Pop());
        Push(a && b);
        break;
      }
      case 0x11: {
        const bool b = Truthy(Pop()), a = Truthy(Pop());
        Push(a || b);
        break;
      }
      case 0x12: Push(!Truthy(Pop())); break;
      case 0x13: {
        const Value b = Pop(), a = Pop();
        Push(Str(a) == Str(b));
        break;
      }
      case 0x14: Push(double(Str(Pop()).size())); break;
      case 0x21: {
        const Value b = Pop(), a = Pop();
        Push(Concat(a, b));
        break;
      }
      case 0x17: Pop(); break;
      case 0x18: Push(std::trunc(Num(Pop()))); break;
      case 0x4A: Push(Num(Pop())); break;
      case 0x4B: Push(Str(Pop())); break;
      case 0x4C: {
        Value v = Pop();
        Push(v);
        Push(v);
        break;
      }
      case 0x4D: {
        Value b = Pop(), a = Pop();
        Push(b);
        Push(a);
        break;
      }
      case 0x50: Push(Num(Pop()) + 1); break;
      case 0x51: Push(Num(Pop()) - 1); break;
      case 0x60:
      case 0x61:
      case 0x62:
      case 0x63:
      case 0x64:
      case 0x65: {
        auto toInt = [this](const Value& v) {
          const double d = Num(v);
          return std::isfinite(d) ? int32_t(int64_t(std::fmod(d, 4294967296.0))) : 0;
        };
        const int32_t b = toInt(Pop()), a = toInt(Pop());
        const uint32_t ua = uint32_t(a), sh = uint32_t(b) & 31;
        Push(op == 0x60   ? double(a & b)
             : op == 0x61 ? double(a | b)
             : op == 0x62 ? double(a ^ b)
             : op == 0x63 ? double(int32_t(ua << sh))
             : op == 0x64 ? double(a >> sh)
                          : double(ua >> sh));
        break;
      }
      case 0x1C: Push(GetVariable(Str(Pop()), locals)); break;
      case 0x1D: {
        Value v = Pop();
        SetVariable(Str(Pop()), v, locals);
        break;
      }
      case 0x3C: {
        Value v = Pop();
        const std::string n = Str(Pop());
        if (locals) locals->Set(n, v);
        else SetVariable(n, v, nullptr);
        break;
      }
      case 0x41: {
        const std::string n = Str(Pop());
        if (locals) locals->Set(n, Undefined{});
        break;
      }
      case 0x22: {
        const double index = Num(Pop());
        Clip* c = Resolve(Str(Pop()), Target());
        Push(c ? Property(*c, PropertyName(index)) : Value(Undefined{}));
        break;
      }
      case 0x23: {
        Value v = Pop();
        const double index = Num(Pop());
        if (Clip* c = Resolve(Str(Pop()), Target())) SetProperty(*c, PropertyName(index), v);
        break;
      }
      case 0x4E: {
        const std::string name = Str(Pop());
        const Value obj = Pop();
        Clip* c = nullptr;
        if (auto* ref = std::get_if<ClipRef>(&obj)) c = stage_.Find(ref->serial);
        Push(c ? Property(*c, name) : Value(Undefined{}));
        break;
      }
      case 0x4F: {
        Value v = Pop();
        const std::string name = Str(Pop());
        const Value obj = Pop();
        if (auto* ref = std::get_if<ClipRef>(&obj))
          if (Clip* c = stage_.Find(ref->serial)) SetProperty(*c, name, v);
        break;
      }
      case 0x52: {
        const std::string method = Str(Pop());
        const Value obj = Pop();
        auto args = Args();
        Push(CallMethod(obj, method, args, depth));
        break;
      }
      case 0x3D: {
        const std::string name = Str(Pop());
        auto args = Args();
        Push(CallFunction(name, args, depth));
        break;
      }
      case 0x3E: result = Pop(); return false;
      case 0x20: {
        const Value v = Pop();
        Clip* c = nullptr;
        if (auto* ref = std::get_if<ClipRef>(&v)) c = stage_.Find(ref->serial);
        else c = Resolve(Str(v), This());
        target_ = c ? c->serial : this_;
        break;
      }
      case 0x27: {
        Clip* c = Resolve(Str(Pop()), Target());
        const bool centre = Truthy(Pop());
        if (Truthy(Pop()))
          for (int i = 0; i < 4; ++i) Pop();  // constraint rectangle
        if (c) StartDrag(*c, centre);
        break;
      }
      case 0x28: s_.dragged_ = 0; break;
      case 0x30: {
        // random(n) below a NaN or out-of-range n still picks from 0 up to a bound.
        const double n = Num(Pop());
        Push(double(Random() % uint32_t(std::isnan(n) ? 1.0 : std::clamp(n, 1.0, 4e9))));
        break;
      }
      case 0x34: Push(double(s_.ticks_.Now() % 100000000)); break;
      case 0x24:
        Pop();
        Pop();
        Pop();
        break;
      case 0x25: Pop(); break;
      case 0x81:
        if (Clip* c = Target()) Goto(c, r.U16(), c->playing);
        break;  // the play state stays
      case 0x8C: {
        const std::string label = Lower(r.String());
        Clip* c = Target();
        if (c && c->IsSprite()) {
          auto it = c->timeline->labels.find(label);
          if (it != c->timeline->labels.end()) Goto(c, it->second, c->playing);
        }
        break;
      }
      case 0x8B: {
        Clip* c = Resolve(r.String(), This());
        target_ = c ? c->serial : this_;
        break;
      }
      case 0x9F: {
        const uint8_t flags = r.U8();
        const unsigned bias = (flags & 2) ? r.U16() : 0;
        const Value v = Pop();
        Clip* c = Target();
        if (auto* str = std::get_if<std::string>(&v); str && str->find(':') != std::string::npos) {
          const size_t cut = str->rfind(':');
          c = Resolve(str->substr(0, cut), Target());
          GotoValue(c, std::string(str->substr(cut + 1)), flags & 1);
        } else if (std::holds_alternative<std::string>(v) && std::isnan(Num(v))) {
          GotoValue(c, v, flags & 1);
        } else {
          GotoValue(c, Num(v) + bias, flags & 1);
        }
        break;
      }
      case 0x88: {
        for (const auto& entry : pool_) Unhold(sizeof entry + entry.size());
        pool_.clear();
        const unsigned n = r.U16();
        for (unsigned i = 0; i < n; ++i) {
          std::string entry = r.String();
          Hold(sizeof entry + entry.size());
          pool_.push_back(std::move(entry));
        }
        break;
      }
      case 0x87: {
        const unsigned reg = r.U8();
        if (reg < 4 && !stack_.empty()) {
          Hold(Bytes(stack_.back()));
          Unhold(Bytes(registers_[reg]));
          registers_[reg] = stack_.back();
        }
        break;
      }
      case 0x96:
        while (!r.AtEnd()) {
          switch (r.U8()) {
            case 0: Push(r.String()); break;
            case 1: {
              const uint32_t bits = r.U32();
              float f;
              std::memcpy(&f, &bits, 4);
              Push(double(f));
              break;
            }
            case 2: Push(Null{}); break;
            case 3: Push(Undefined{}); break;
            case 4: {
              const unsigned reg = r.U8();
              Push(reg < 4 ? registers_[reg] : Value(Undefined{}));
              break;
            }
            case 5: Push(r.U8() != 0); break;
            case 6: {
              // Doubles are stored as two little-endian halves, high half first.
              const uint64_t hi = r.U32(), lo = r.U32();
              const uint64_t bits = hi << 32 | lo;
              double d;
              std::memcpy(&d, &bits, 8);
              Push(d);
              break;
            }
            case 7: Push(double(int32_t(r.U32()))); break;
            case 8: {
              const unsigned i = r.U8();
              Push(i < pool_.size() ? Value(pool_[i]) : Value(Undefined{}));
              break;
            }
            case 9: {
              const unsigned i = r.U16();
              Push(i < pool_.size() ? Value(pool_[i]) : Value(Undefined{}));
              break;
            }
            default: return true;
          }
        }
        break;
      case 0x99:
      case 0x9D: {
        const int16_t offset = r.S16();
        if (op == 0x9D && !Truthy(Pop())) break;
        const int64_t to = int64_t(pc) + offset;
        if (to < 0 || to > int64_t(code.size())) return false;
        pc = size_t(to);
        break;
      }
      case 0x9B: {
        const std::string name = r.String();
        Script::Function f;
        const unsigned n = r.U16();
        for (unsigned i = 0; i < n; ++i) f.params.push_back(r.String());
        const unsigned size = r.U16();
        if (size > code.size() - pc) return false;
        f.body.assign(code.begin() + pc, code.begin() + pc + size);
        pc += size;
        if (!name.empty() && s_.functions_.size() < 1000) s_.Define(name, std::move(f));
        break;
      }
      default: break;  // not in the subset: skipped
    }
    return true;
  }

  Script& s_;
  Stage& stage_;
  ScriptMemory& memory_;
  size_t held_ = 0;  // charged for the stack, the registers and the pool
  uint64_t this_, target_;
  std::vector<Value> stack_;
  std::vector<std::string> pool_;
  Value registers_[4];
  size_t steps_ = 0;
};

Script::Script(Stage& stage, platform::TickCounter& ticks, LimitReports& reports)
    : stage_(stage), ticks_(ticks), reports_(reports) {
  stage_.SetActionRunner([this](Stage&, Clip& clip, std::span<const uint8_t> actions) { Run(clip, actions); });
  stage_.SetForgetHook([this](uint64_t serial) { ForgetClip(serial); });
}

void Script::Run(Clip& clip, std::span<const uint8_t> actions) {
  if (stopped_) return;
  try {
    Interpreter(*this, clip).Run(actions, 0, nullptr);
  } catch (const ScriptMemoryExceeded&) {
    Stop("its scripts held more than " + std::to_string(ScriptMemory::kBudget >> 20) + " MB and were stopped");
    return;
  } catch (const std::bad_alloc&) {
    Stop("its scripts ran out of memory and were stopped");
    return;
  }
  FollowMouse();
}

void Script::Stop(const std::string& why) {
  stopped_ = true;
  variables_.clear();
  functions_.clear();
  memory_.Release(stored_);
  stored_ = 0;
  dragged_ = 0;
  reports_.Once(LimitReports::kScriptMemory, why);
}

void Script::Define(const std::string& name, Function f) {
  size_t add = kNodeBytes + name.size() + f.body.size();
  for (const auto& p : f.params) add += sizeof p + p.size();
  memory_.Charge(add);
  stored_ += add;
  auto it = functions_.find(name);
  if (it != functions_.end()) {
    size_t old = kNodeBytes + name.size() + it->second.body.size();
    for (const auto& p : it->second.params) old += sizeof p + p.size();
    memory_.Release(old);
    stored_ -= old;
  }
  functions_[name] = std::move(f);
}

// A clip that leaves the display list takes its variables with it.
void Script::ForgetClip(uint64_t serial) {
  auto it = variables_.find(serial);
  if (it == variables_.end()) return;
  size_t bytes = 0;
  for (const auto& [name, value] : it->second) bytes += kNodeBytes + name.size() + Bytes(value);
  memory_.Release(bytes);
  stored_ -= bytes;
  variables_.erase(it);
  if (dragged_ == serial) dragged_ = 0;
}

void Script::FollowMouse() {
  Clip* c = stage_.Find(dragged_);
  if (!c) return;
  // The mouse is in stage pixels; the clip moves in its parent's space.
  format::Matrix parent;
  if (c->parent) parent = GlobalMatrix(*c->parent);
  const double det = parent.a * parent.d - parent.b * parent.c;
  if (std::fabs(det) < 1e-12) return;
  const double gx = mouseX_ * 20 - parent.tx, gy = mouseY_ * 20 - parent.ty;
  const double lx = (parent.d * gx - parent.c * gy) / det, ly = (-parent.b * gx + parent.a * gy) / det;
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
