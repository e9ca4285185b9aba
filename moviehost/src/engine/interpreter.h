// The interpreter behind Script: one run of a clip's actions, or of a
// function called from one. Its member functions are spread over files
// named after what they hold; this header is the engine's own.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/script.h"
#include "engine/script_filters.h"
#include "format/reader.h"

namespace SWF::engine {

constexpr double kPi = 3.14159265358979323846;

inline std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

inline format::Matrix GlobalMatrix(const Clip& clip) {
  format::Matrix m = clip.matrix;
  for (const Clip* c = clip.parent; c; c = c->parent) m = c->matrix * m;
  return m;
}

// Scripts count depths from above the timeline's: their depth 0 is the
// stage's depth 16384, and the timeline's depths (from 1) lie below it.
constexpr int kScriptDepths = 16384;
inline int StageDepth(double scriptDepth) {
  return int(std::clamp(scriptDepth, -double(kScriptDepths), 2130690045.0)) + kScriptDepths;
}

// Thrown through every run when calls nest past the bound, or a run takes
// more actions than it may; both end the movie's scripts.
struct CallsTooDeep {};
struct ScriptTooLong {
  const char* action;  // where it was
};

constexpr size_t kNodeBytes = 64;       // a map entry besides its key and value
constexpr size_t kCommandBytes = 32;    // a drawing's path command with its share of the bookkeeping
constexpr size_t kMadeClipBytes = 512;  // a clip on the display list with its maps' entries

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

class Interpreter {
 public:
  Interpreter(Script& script, Clip& clip, int depth, Locals* locals)
      : s_(script),
        stage_(script.stage_),
        memory_(script.memory_),
        version_(clip.movie ? clip.movie->version : script.stage_.Data().version),
        depth_(depth),
        scope_{locals, clip.serial, clip.serial} {}
  // What the stack, the registers and the pool held goes with the run.
  ~Interpreter() { memory_.Release(held_); }
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  void Run(std::span<const uint8_t> code);

  Value result;

  // Calls a function value with the run's clip as this.
  void Call(const Value& fn) { result = Invoke(fn, This(), {}); }

  void Notify(const std::shared_ptr<ScriptObject>& loader, Clip* target, bool loaded);

 private:
  // One action being run: its payload, and the code around it for jumps.
  struct Step {
    format::Reader& args;
    std::span<const uint8_t> code;
    size_t& pc;
    bool end = false;  // set to end the script
  };
  using Handler = void (Interpreter::*)(Step&);
  struct Action {
    const char* name = nullptr;
    Handler handler = nullptr;
  };
  static const std::array<Action, 256>& Table();

  // Where names are found: the running function's locals, then the target
  // clip (its variables, properties and children), with paths and the
  // global names (_root, _level0, this, Math, the classes) reaching others.
  // A method called on an object has that object as this, and its home
  // clip as the target.
  struct Scope {
    Locals* locals;
    uint64_t thisClip, target;
    std::shared_ptr<ScriptObject> thisObject = nullptr;
  };

  Clip* Target() { return stage_.Find(scope_.target); }
  Clip* This() { return stage_.Find(scope_.thisClip); }

  // The value stack, and what it holds charged to the scripts' memory.
  bool Truthy(const Value& v) const { return ToBoolean(v, version_); }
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

  // interpreter.cpp: the run loop, values, paths, the scope chain, members and calls.
  double Num(const Value& v);
  int32_t Int32(const Value& v);
  std::string Str(const Value& v);
  std::vector<Value> Args();
  std::string Concat(const Value& a, const Value& b);
  Clip* ClipOf(const Value& v);
  Clip* Resolve(const std::string& path, Clip* from);
  static int LevelName(const std::string& name);
  static Clip* Child(Clip& c, const std::string& name);
  std::pair<Clip*, std::string> Split(const std::string& path);
  Value Lookup(const std::string& path);
  void Assign(const std::string& path, const Value& v);
  void DefineLocal(const std::string& name, const Value& v);
  Value CallMethod(const Value& object, const std::string& method, const std::vector<Value>& args);
  std::shared_ptr<ScriptObject> MakeObject(const std::string& kind, std::shared_ptr<ScriptObject> proto = nullptr);
  MakeScriptObject Maker();
  Value Member(const Value& of, const std::string& name);
  void SetMemberOf(const Value& of, const std::string& name, const Value& v);
  std::shared_ptr<ScriptObject>& FunctionProperties(const FunctionRef& f);
  Value CallFunction(const std::string& name, const std::vector<Value>& args);
  Value Invoke(const Value& callee, Clip* self, const std::vector<Value>& args);
  Value Invoke(const Value& callee, const Value& self, const std::vector<Value>& args);

  // clip_bindings.cpp: clips' properties and methods, their timelines and dragging.
  Value Property(Clip& c, const std::string& rawName);
  Value OwnProperty(Clip& c, const std::string& rawName, const std::string& name);
  void SetProperty(Clip& c, const std::string& rawName, const Value& v);
  void SetOwnProperty(Clip& c, const std::string& rawName, const std::string& name, const Value& v);
  static const char* PropertyName(double index);
  void Goto(Clip* c, unsigned frame, bool play);
  bool GotoValue(Clip* c, const Value& v, bool play);
  void StartDrag(Clip& c, bool centre);
  Value CallClipMethod(Clip& c, const std::string& m, const std::vector<Value>& args);
  Value CreateEmptyClip(Clip& parent, const std::vector<Value>& args);
  Value Duplicate(Clip& c, const std::string& name, double depth);
  static double NextHighestDepth(const Clip& c);
  void SwapDepths(Clip& c, const Value& with);
  void SetMask(Clip& c, const Value& mask);

  // text_field_bindings.cpp: text fields' properties and methods.
  static Value Rgb(const format::Rgba& c);
  format::Rgba FromRgb(const Value& v);
  static Value FieldProperty(const TextField& f, const std::string& name);
  bool SetFieldProperty(Clip& c, const std::string& name, const Value& v);
  static std::string WithoutTags(const std::string& html);
  Value CreateTextField(Clip& parent, const std::vector<Value>& args);
  std::optional<Value> CallFieldMethod(TextField& f, const std::string& m, const std::vector<Value>& args);

  // drawing_methods.cpp: the drawing API.
  format::Rgba Colour(const Value& rgb, const Value* alpha);
  std::optional<format::FillStyle> GradientFill(const std::vector<Value>& args);
  static format::Matrix GradientBox(double w, double h, double r, double x, double y);
  format::Matrix GeomMatrix(const Value& v);
  std::optional<format::FillStyle> BitmapFill(const std::vector<Value>& args);
  void DrawingMethod(Clip& c, const std::string& m, const std::vector<Value>& args);

  // bitmap_methods.cpp: BitmapData.
  static constexpr int kMaxBitmapSide = 2880;
  static uint32_t Premultiplied(uint32_t argb, bool transparent);
  static uint32_t Straight(uint32_t p);
  Value MakeBitmapData(const std::vector<Value>& args);
  Value LoadBitmap(const std::string& name);
  Bitmap* BitmapOf(const Value& v);
  bool Area(const Value& rect, const Bitmap& b, int& x0, int& y0, int& x1, int& y1);
  bool Where(const Value& point, double& x, double& y);
  Value CallBitmapMethod(ScriptObject& o, Bitmap& b, const std::string& m, const std::vector<Value>& args);
  void DrawOnto(Bitmap& b, const std::vector<Value>& args);
  Value AttachBitmap(Clip& parent, const std::vector<Value>& args);

  // script_globals.cpp: Math, Selection, the built-in classes and their objects' methods.
  Value MakeColor(const std::vector<Value>& args);
  Value CallColorMethod(const ScriptObject& o, const std::string& m, const std::vector<Value>& args);
  uint32_t Random();
  Value CallMath(const std::string& m, const std::vector<Value>& args);
  Value CallSelection(const std::string& m, const std::vector<Value>& args);
  static std::string TargetPath(const Clip& c);
  static Value MathConstant(const std::string& name);
  static bool IsGlobalClass(const std::string& name);
  Value Construct(const Value& ctor, const std::vector<Value>& args);
  Value CallObjectMethod(ScriptObject& o, const std::string& m, const std::vector<Value>& args);
  Value CallMatrixMethod(ScriptObject& o, const std::string& m, const std::vector<Value>& args);

  // movie_loading_calls.cpp: loading movies, and MovieClipLoader.
  unsigned Generation();
  bool LoadInto(Clip& c, const std::string& url, uint64_t ticket);
  void LoadOrOpen(const std::string& url, const Value& target, bool clipTarget);
  Value CallLoaderMethod(const std::shared_ptr<ScriptObject>& o, const std::string& m, const std::vector<Value>& args);

  // value_actions.cpp: the actions on values: arithmetic, comparisons, the stack, registers.
  template <typename F>
  void Numeric(F f);
  void Add(Step&);
  void Subtract(Step&);
  void Multiply(Step&);
  void Divide(Step&);
  void Modulo(Step&);
  void Equals(Step&);
  void Less(Step&);
  void Less2(Step& step);
  void Greater(Step&);
  void Add2(Step&);
  void Equals2(Step&);
  void StrictEquals(Step&);
  void And(Step&);
  void Or(Step&);
  void Not(Step&);
  void StringEquals(Step&);
  void StringLength(Step&);
  void StringAdd(Step&);
  void PopAction(Step&);
  void ToInteger(Step&);
  void ToNumberAction(Step&);
  void ToStringAction(Step&);
  void PushDuplicate(Step&);
  void StackSwap(Step&);
  void Increment(Step&);
  void Decrement(Step&);
  template <typename F>
  void Bitwise(F f);
  void BitAnd(Step&);
  void BitOr(Step&);
  void BitXor(Step&);
  void BitLShift(Step&);
  void BitRShift(Step&);
  void BitURShift(Step&);
  void TypeOf(Step&);
  void ConstantPool(Step& step);
  void StoreRegister(Step& step);
  void SetRegister(unsigned reg, const Value& v);
  void PushAction(Step& step);

  // interpreter_actions.cpp: the opcode table and the other actions.
  void NextFrame(Step&);
  void PrevFrame(Step&);
  void Play(Step&);
  void Stop(Step&);
  void GetVariable(Step&);
  void SetVariable(Step&);
  void DefineLocal(Step&);
  void DefineLocal2(Step&);
  void GetProperty(Step&);
  void SetProperty(Step&);
  void GetMember(Step&);
  void SetMember(Step&);
  void NewObject(Step&);
  void NewMethod(Step&);
  void InitArray(Step&);
  void InitObject(Step&);
  void Delete(Step&);
  void Enumerate2(Step&);
  void InstanceOf(Step&);
  void CallMethod(Step&);
  void CallFunction(Step&);
  void Return(Step& step);
  void SetTarget2(Step&);
  void SetTarget(Step& step);
  void StartDrag(Step&);
  void EndDrag(Step&);
  void RandomNumber(Step&);
  void GetTime(Step&);
  void CloneSprite(Step&);
  void GetUrl(Step& step);
  void GetUrl2(Step& step);
  void Delete2(Step&);
  void RemoveSprite(Step&);
  void GotoFrame(Step& step);
  void GotoLabel(Step& step);
  void GotoFrame2(Step& step);
  void JumpTo(Step& step, int16_t offset);
  void Jump(Step& step);
  void If(Step& step);
  void DefineFunction(Step& step);
  void DefineFunction2(Step& step);
  void Define(Step& step, const std::string& name, std::shared_ptr<ScriptFunction> f);

  Script& s_;
  Stage& stage_;
  ScriptMemory& memory_;
  const uint8_t version_;
  const int depth_;
  Scope scope_;
  size_t held_ = 0;  // charged for the stack, the registers and the pool
  std::vector<Value> stack_;
  // The constant pool; functions keep the one they were defined under. Only
  // the run that built a pool is charged for it.
  std::shared_ptr<const std::vector<std::string>> pool_ = std::make_shared<std::vector<std::string>>();
  size_t poolHeld_ = 0;
  std::vector<Value> registers_ = std::vector<Value>(4);
  size_t steps_ = 0;
};

}  // namespace SWF::engine
