// The interpreter's run loop, its values and stack, paths to clips, the
// scope chain, members of values, and calls.
#include "engine/interpreter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/opcodes.h"
#include "engine/script_filters.h"

namespace SWF::engine {

// Each action byte is counted against Script::kMaxSteps before it runs, so a loop that never ends
// throws ScriptTooLong naming the action instead of hanging. The loop also stops quietly once the
// stage's budget refuses to spend. Actions from 0x80 up carry a 16-bit little-endian length: bytes
// 0x96 0x05 0x00 give a 5-byte payload. A header or payload cut short by the end of the code ends
// the run rather than reading past it.
void Interpreter::Run(std::span<const uint8_t> code) {
  size_t pc = 0;
  while (pc < code.size() && stage_.Budget().Spend()) {
    const uint8_t op = code[pc++];
    if (steps_++ >= Script::kMaxSteps) throw ScriptTooLong{Table()[op].name ? Table()[op].name : "an unknown action"};
    if (op == uint8_t(Op::kEnd)) return;
    std::span<const uint8_t> payload;
    if (op >= 0x80) {
      if (code.size() - pc < 2) return;
      const size_t len = size_t(code[pc] | code[pc + 1] << 8);
      pc += 2;
      if (len > code.size() - pc) return;
      payload = code.subspan(pc, len);
      pc += len;
    }
    const Handler handler = Table()[op].handler;
    if (!handler) continue;  // not in the subset: skipped
    format::Reader args(payload);
    // The step holds pc by reference, so jump handlers move the loop's position directly.
    Step step{args, code, pc};
    try {
      (this->*handler)(step);
    } catch (const format::ParseError&) {
      return;  // a malformed action ends the script
    }
    if (step.end) return;
  }
}

// An object converts through its own valueOf or toString when it has one.
double Interpreter::Num(const Value& v) {
  // A valueOf function is called with the object itself as this. If it returns another object, the
  // value is NaN and no second conversion is tried. It is checked before the Date case, so a
  // script's own valueOf wins over a Date's time.
  if (auto* o = std::get_if<ObjectRef>(&v)) {
    if (const Value f = o->obj->Get("valueOf"); std::holds_alternative<FunctionRef>(f)) {
      const Value r = Invoke(f, v, {});
      return std::holds_alternative<ObjectRef>(r) ? NAN : ToNumber(r, version_);
    }
    if (o->obj->Kind() == "Date") return o->obj->Time();
  }
  return ToNumber(v, version_);
}

// As a 32-bit integer, an object through its valueOf.
int32_t Interpreter::Int32(const Value& v) {
  return std::holds_alternative<ObjectRef>(v) ? ToInt32(Value(Num(v)), version_) : ToInt32(v, version_);
}

std::string Interpreter::Str(const Value& v) {
  if (auto* o = std::get_if<ObjectRef>(&v))
    if (const Value f = o->obj->Get("toString"); std::holds_alternative<FunctionRef>(f)) {
      // The result goes through ToString, not Str, so an object returned by toString is not
      // converted again.
      const Value r = Invoke(f, v, {});
      return ToString(r);
    }
  return ToString(v);
}

std::vector<Value> Interpreter::Args() {
  // The count is popped first, then at most 64 values. A NaN or negative count pops none. A
  // fraction rounds up through the loop test: 2.5 pops three values. An empty stack yields
  // undefined rather than failing.
  const double n = Num(Pop());
  std::vector<Value> args;
  for (int i = 0; i < std::min(n, 64.0); ++i) args.push_back(Pop());
  return args;
}

// No string grows past what the memory budget has left.
std::string Interpreter::Concat(const Value& a, const Value& b) {
  std::string x = Str(a), y = Str(b);
  // The room is checked before the joined string is built, so an oversized result is refused
  // before it takes memory.
  memory_.CheckRoom(x.size() + y.size());
  return x + y;
}

Clip* Interpreter::ClipOf(const Value& v) {
  auto* ref = std::get_if<ClipRef>(&v);
  // A clip is referenced by serial, so a clip removed since the value was made gives null.
  return ref ? stage_.Find(ref->serial) : nullptr;
}

// A clip from a path: "/a/b", "_root.a.b", "a", "_parent", "" (the target).
Clip* Interpreter::Resolve(const std::string& path, Clip* from) {
  // The path is cut at '.', '/' or ':', and each part steps from the current clip. "_root.a.b"
  // goes to the root, then to its child a, then to a's child b. A part that names no child makes
  // the clip null, which ends the walk.
  if (!from) return nullptr;
  Clip* c = from;
  std::string rest = path;
  if (rest.empty()) return c;
  if (rest[0] == '/') {
    c = &Stage::RootOf(*c);
    rest = rest.substr(1);
  }
  size_t pos = 0;
  while (c && pos <= rest.size()) {
    size_t next = rest.find_first_of("./:", pos);
    if (next == std::string::npos) next = rest.size();
    const std::string part = rest.substr(pos, next - pos);
    if (part == "_root") {
      c = &Stage::RootOf(*c);
    } else if (const int level = LevelName(part); level >= 0) {
      c = stage_.LevelRoot(level);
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

// n for "_levelN", else -1.
int Interpreter::LevelName(const std::string& name) {
  // The length bound of 7 to 12 allows one to six digits, so n cannot overflow. The prefix is
  // matched in any case, so "_LEVEL2" gives 2.
  if (name.size() < 7 || name.size() > 12 || Lower(name.substr(0, 6)) != "_level") return -1;
  int n = 0;
  for (size_t i = 6; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

Clip* Interpreter::Child(Clip& c, const std::string& name) {
  auto same = [&name](const std::string& other) {
    return other.size() == name.size() && std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
  };
  // Names match without regard to case, and the first match in the children's order wins.
  for (auto& [depth, child] : c.children)
    if (same(child->name)) return child.get();
  return nullptr;
}

// Splits "path:var" or "a.b.var" into the clip and the name.
std::pair<Clip*, std::string> Interpreter::Split(const std::string& path) {
  // A colon is preferred to a dot, and the last one found is used. "a.b:c" gives clip "a.b" and
  // name "c". "a.b.x" gives clip "a.b" and name "x". A name with neither belongs to the target
  // clip.
  size_t cut = path.rfind(':');
  if (cut == std::string::npos) cut = path.rfind('.');
  if (cut == std::string::npos) return {Target(), path};
  return {Resolve(path.substr(0, cut), Target()), path.substr(cut + 1)};
}

Value Interpreter::Lookup(const std::string& path) {
  // Names are tried in a fixed order: function locals, _root, _levelN, this, the global classes,
  // NaN and Infinity, and then a path ending in a clip's property. A local named like a global
  // therefore hides it.
  if (scope_.locals)
    if (const Value* v = scope_.locals->Find(path)) return *v;
  if (path == "_root")
    if (Clip* c = Target()) return ClipRef{Stage::RootOf(*c).serial};
  if (const int level = LevelName(path); level >= 0) {
    Clip* root = stage_.LevelRoot(level);
    // A level with nothing loaded reads as undefined, not null.
    return root ? Value(ClipRef{root->serial}) : Value(Undefined{});
  }
  if (path == "this") return scope_.thisObject ? Value(ObjectRef{scope_.thisObject}) : Value(ClipRef{scope_.thisClip});
  // The flash package came with version 8 movies, MovieClipLoader with 7,
  // TextFormat with 6.
  if (IsGlobalClass(path) && (path != "flash" || version_ >= 8) && (path != "MovieClipLoader" || version_ >= 7) &&
      (path != "TextFormat" || version_ >= 6))
    return Builtin{path};
  if (path == "NaN") return NAN;
  if (path == "Infinity") return INFINITY;
  auto [clip, name] = Split(path);
  if (!clip) return Undefined{};
  return Property(*clip, name);
}

void Interpreter::Assign(const std::string& path, const Value& v) {
  // Only a name already local is written locally. Any other name goes to a clip's variable, and an
  // unresolved path drops the write.
  if (scope_.locals && scope_.locals->Find(path)) {
    scope_.locals->Set(path, v);
    return;
  }
  auto [clip, name] = Split(path);
  if (clip) SetProperty(*clip, name, v);
}

void Interpreter::DefineLocal(const std::string& name, const Value& v) {
  // Outside a function there are no locals, so the name becomes a variable on the target clip.
  if (scope_.locals) scope_.locals->Set(name, v);
  else Assign(name, v);
}

Value Interpreter::CallMethod(const Value& object, const std::string& method, const std::vector<Value>& args) {
  // An empty method name calls the object itself as a function, with the run's clip as this.
  if (method.empty()) return Invoke(object, This(), args);
  // Built-in methods are matched lowercased, while the object's own members are looked up by the
  // name as written.
  const std::string m = Lower(method);
  if (auto* b = std::get_if<Builtin>(&object); b && b->name == "Math") return CallMath(m, args);
  if (auto* b = std::get_if<Builtin>(&object); b && b->name == "Selection") return CallSelection(m, args);
  if (auto* b = std::get_if<Builtin>(&object); b && b->name == "flash.display.BitmapData" && m == "loadbitmap")
    return LoadBitmap(args.empty() ? std::string() : Str(args[0]));
  if (auto* o = std::get_if<ObjectRef>(&object)) {
    const Value own = o->obj->Get(method);
    if (std::holds_alternative<FunctionRef>(own)) return Invoke(own, object, args);
    if (o->obj->Kind() == "MovieClipLoader") return CallLoaderMethod(o->obj, m, args);
    return CallObjectMethod(*o->obj, m, args);
  }
  Clip* c = ClipOf(object);
  if (!c) return Undefined{};
  const Value own = Property(*c, method);
  if (std::holds_alternative<FunctionRef>(own)) return Invoke(own, object, args);
  return CallClipMethod(*c, m, args);
}

std::shared_ptr<ScriptObject> Interpreter::MakeObject(const std::string& kind, std::shared_ptr<ScriptObject> proto) {
  return std::make_shared<ScriptObject>(memory_, kind, std::move(proto));
}

MakeScriptObject Interpreter::Maker() {
  // The function captures this, so it must not be called after this interpreter is gone.
  return [this](const std::string& kind) { return MakeObject(kind); };
}

// A member of any value: an object's (along its prototypes), a clip's
// property, a function's own (its prototype), a string's length, and the
// classes of the flash package.
Value Interpreter::Member(const Value& of, const std::string& name) {
  if (auto* o = std::get_if<ObjectRef>(&of)) return o->obj->Get(name);
  if (Clip* c = ClipOf(of)) return Property(*c, name);
  if (auto* f = std::get_if<FunctionRef>(&of)) return FunctionProperties(*f)->Get(name);
  // The length is the string's size in bytes.
  if (auto* str = std::get_if<std::string>(&of); str && name == "length") return double(str->size());
  if (auto* b = std::get_if<Builtin>(&of)) {
    if (b->name == "Math") return MathConstant(name);
    // Package names are built one member at a time: flash, then "flash.geom", then
    // "flash.geom.Matrix". Only the listed paths and the filter classes become classes.
    const std::string path = b->name + "." + name;
    static const char* const kPackages[] = {"flash.geom",
                                            "flash.display",
                                            "flash.filters",
                                            "flash.geom.Matrix",
                                            "flash.geom.Point",
                                            "flash.geom.Rectangle",
                                            "flash.display.BitmapData",
                                            "flash.geom.ColorTransform"};
    for (const char* k : kPackages)
      if (path == k) return Builtin{path};
    if (b->name == "flash.filters" && IsFilterClass(name)) return Builtin{path};
  }
  return Undefined{};
}

void Interpreter::SetMemberOf(const Value& of, const std::string& name, const Value& v) {
  if (auto* o = std::get_if<ObjectRef>(&of)) o->obj->Set(name, v);
  else if (Clip* c = ClipOf(of)) SetProperty(*c, name, v);
  else if (auto* f = std::get_if<FunctionRef>(&of)) FunctionProperties(*f)->Set(name, v);
}

std::shared_ptr<ScriptObject>& Interpreter::FunctionProperties(const FunctionRef& f) {
  // The properties object and its prototype are made on first use, so reading f.prototype always
  // gives an object.
  if (!f.fn->properties) {
    f.fn->properties = MakeObject("Object");
    f.fn->properties->Set("prototype", ObjectRef{MakeObject("Object")});
  }
  return f.fn->properties;
}

// A name called as a function: a function stored under it, a global
// function, or else a method of the target clip, as scripts on a timeline
// call its drawing methods by name.
Value Interpreter::CallFunction(const std::string& name, const std::vector<Value>& args) {
  // Lookup comes first, so a script's own function named "random" or "int" overrides the globals.
  const Value named = Lookup(name);
  if (std::holds_alternative<FunctionRef>(named)) return Invoke(named, This(), args);
  const std::string n = Lower(name);
  // The bound is clamped to at least 1 so the modulo never divides by zero. random(6) gives 0 to
  // 5.
  if (n == "random" && !args.empty()) return double(Random() % uint32_t(std::clamp(Num(args[0]), 1.0, 4e9)));
  // Truncation goes toward zero: int(-2.7) gives -2.
  if (n == "int" && !args.empty()) return std::trunc(Num(args[0]));
  if (n == "number" && !args.empty()) return Num(args[0]);
  if (n == "string" && !args.empty()) return Str(args[0]);
  // Any other name becomes a method of the target clip, lowercased.
  if (Clip* c = Target()) return CallClipMethod(*c, n, args);
  return Undefined{};
}

Value Interpreter::Invoke(const Value& callee, Clip* self, const std::vector<Value>& args) {
  return Invoke(callee, self ? Value(ClipRef{self->serial}) : Value(Undefined{}), args);
}

// Runs a function value with `self` (a clip or an object) as this; its
// variables are those of the clip it was defined on while that clip lives.
Value Interpreter::Invoke(const Value& callee, const Value& self, const std::vector<Value>& args) {
  const auto* ref = std::get_if<FunctionRef>(&callee);
  if (!ref) return Undefined{};
  const std::shared_ptr<const ScriptFunction> f = ref->fn;  // the variable may change while it runs
  // The function runs with its defining clip as the target if that clip still exists. Otherwise it
  // falls back to the this clip, and then to the calling run's clip.
  Clip* home = stage_.Find(f->home);
  Clip* thisClip = ClipOf(self);
  if (!home) home = thisClip ? thisClip : This();
  if (!home) return Undefined{};
  // Every nested call builds a new interpreter, so the bound is checked before any state is set
  // up.
  if (depth_ + 1 > Script::kMaxCallDepth) throw CallsTooDeep{};
  // The locals are released when this call returns, through their destructor.
  Locals locals(memory_);
  Interpreter inner(s_, *home, depth_ + 1, &locals);
  inner.scope_.thisClip = thisClip ? thisClip->serial : home->serial;
  if (auto* o = std::get_if<ObjectRef>(&self)) inner.scope_.thisObject = o->obj;
  const Value thisValue =
      inner.scope_.thisObject ? Value(ObjectRef{inner.scope_.thisObject}) : Value(ClipRef{inner.scope_.thisClip});
  inner.pool_ = f->pool;
  if (f->registers) {
    // Registers start at no fewer than four, whatever the function declares.
    inner.registers_.resize(std::max<size_t>(4, f->registers));
    // The preload flags, in register order: this, arguments, super, _root,
    // _parent, _global. Arrays and super are not in the subset: their
    // registers stay undefined.
    unsigned reg = 1;
    Clip* me = stage_.Find(inner.scope_.thisClip);
    if (f->preload & 0x01) inner.SetRegister(reg++, thisValue);
    // Skipped flags still take up a register number, so later preloads keep their positions.
    if (f->preload & 0x04) ++reg;
    if (f->preload & 0x10) ++reg;
    if (f->preload & 0x40) inner.SetRegister(reg++, ClipRef{Stage::RootOf(*home).serial});
    if (f->preload & 0x80)
      inner.SetRegister(reg++, me && me->parent ? Value(ClipRef{me->parent->serial}) : Value(Undefined{}));
  }
  for (size_t i = 0; i < f->params.size(); ++i) {
    const Value arg = i < args.size() ? args[i] : Undefined{};
    // Register 0 marks a parameter kept as a named local instead. Missing arguments are undefined,
    // and extra arguments are ignored.
    if (f->params[i].first) inner.SetRegister(f->params[i].first, arg);
    else locals.Set(f->params[i].second, arg);
  }
  // The count of steps passes into the call and back out, so kMaxSteps bounds the whole tree of
  // calls and not each call alone.
  inner.steps_ = steps_;
  inner.Run(f->body);
  steps_ = inner.steps_;
  return inner.result;
}

}  // namespace SWF::engine
