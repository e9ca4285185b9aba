// The opcode table, and the actions on timelines, variables, properties,
// objects, calls, jumps and function definitions.
#include "engine/interpreter.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/opcodes.h"

namespace SWF::engine {

// Goto receives false as its third argument, where GotoFrame passes the clip's current playing
// flag. With no target, nothing happens.
void Interpreter::NextFrame(Step&) {
  if (Clip* c = Target()) Goto(c, c->frame + 1, false);
}

void Interpreter::PrevFrame(Step&) {
  // On frame 0 no Goto is made at all, so the clip neither moves nor changes its play state.
  if (Clip* c = Target(); c && c->frame > 0) Goto(c, c->frame - 1, false);
}

void Interpreter::Play(Step&) {
  if (Clip* c = Target()) c->playing = true;
}

void Interpreter::Stop(Step&) {
  if (Clip* c = Target()) c->playing = false;
}

// The name is popped and converted with Str, and whatever Lookup gives for it is pushed.
void Interpreter::GetVariable(Step&) { Push(Lookup(Str(Pop()))); }

void Interpreter::SetVariable(Step&) {
  // The value is on top with the name beneath it, so it must be popped first.
  Value v = Pop();
  Assign(Str(Pop()), v);
}

void Interpreter::DefineLocal(Step&) {
  Value v = Pop();
  // The stack holds the same pair as for SetVariable, handed to the two-argument DefineLocal.
  DefineLocal(Str(Pop()), v);
}

void Interpreter::DefineLocal2(Step&) {
  const std::string n = Str(Pop());
  // Only a name is popped. With no locals scope, the name is consumed and nothing is defined.
  if (scope_.locals) scope_.locals->Set(n, Undefined{});
}

void Interpreter::GetProperty(Step&) {
  // The stack holds a property index on top and a target path beneath it, resolved against the
  // current target. An unresolved path pushes Undefined, so one value is always pushed.
  const double index = Num(Pop());
  Clip* c = Resolve(Str(Pop()), Target());
  Push(c ? Property(*c, PropertyName(index)) : Value(Undefined{}));
}

void Interpreter::SetProperty(Step&) {
  // Three values are popped (value, index, path) even when the path resolves to no clip.
  Value v = Pop();
  const double index = Num(Pop());
  if (Clip* c = Resolve(Str(Pop()), Target())) SetProperty(*c, PropertyName(index), v);
}

void Interpreter::GetMember(Step&) {
  // The member name is on top and the object beneath it.
  const std::string name = Str(Pop());
  Push(Member(Pop(), name));
}

void Interpreter::SetMember(Step&) {
  // The pop order is value, then name, then object.
  Value v = Pop();
  const std::string name = Str(Pop());
  SetMemberOf(Pop(), name, v);
}

void Interpreter::NewObject(Step&) {
  // The constructor's name is popped before Args gathers the arguments. The constructor is found
  // as a variable by that name.
  const std::string name = Str(Pop());
  auto args = Args();
  Push(Construct(Lookup(name), args));
}

void Interpreter::NewMethod(Step&) {
  const std::string name = Str(Pop());
  const Value of = Pop();
  auto args = Args();
  // An empty method name constructs the popped value itself rather than one of its members.
  Push(Construct(name.empty() ? of : Member(of, name), args));
}

void Interpreter::InitArray(Step&) {
  auto array = MakeObject("Array");
  // A count of 3 pops three values and appends them in the order popped. A count of zero, a
  // negative count or NaN pops nothing, since std::min returns the NaN and i < NaN is false.
  // Counts are capped at kMaxLength.
  const double n = Num(Pop());
  for (double i = 0; i < std::min(n, double(ScriptObject::kMaxLength)); ++i) array->Append(Pop());
  Push(ObjectRef{array});
}

void Interpreter::InitObject(Step&) {
  auto object = MakeObject("Object");
  const double n = Num(Pop());
  // Each pair has the value above the name. Counts are capped at 65536 pairs, and NaN or a
  // negative count pops no pairs.
  for (double i = 0; i < std::min(n, 65536.0); ++i) {
    Value v = Pop();
    object->Set(Str(Pop()), std::move(v));
  }
  Push(ObjectRef{object});
}

void Interpreter::Delete(Step&) {
  const std::string name = Str(Pop());
  const Value of = Pop();
  auto* o = std::get_if<ObjectRef>(&of);
  // False is pushed unless the value is an object whose own Delete succeeds.
  Push(o && o->obj->Delete(name));
}

// for..in: a null ends the names.
void Interpreter::Enumerate2(Step&) {
  const Value of = Pop();
  // The null goes beneath every name, so a for..in loop popping names stops when it reaches it. A
  // non-object yields only the null.
  Push(Null{});
  if (auto* o = std::get_if<ObjectRef>(&of))
    for (const auto& name : o->obj->Names()) Push(name);
}

void Interpreter::InstanceOf(Step&) {
  // The constructor is on top with the value beneath. The walk starts at the object's own
  // prototype, compares each link with the constructor's "prototype" object, and stops on a match,
  // at a null link, or after kMaxPrototypes steps. A non-object value, a non-function constructor
  // or a non-object "prototype" gives false.
  const Value ctor = Pop(), v = Pop();
  auto* o = std::get_if<ObjectRef>(&v);
  auto* f = std::get_if<FunctionRef>(&ctor);
  bool is = false;
  if (o && f) {
    const Value proto = FunctionProperties(*f)->Get("prototype");
    auto* p = std::get_if<ObjectRef>(&proto);
    const ScriptObject* at = o->obj->Prototype().get();
    for (int i = 0; p && at && i < ScriptObject::kMaxPrototypes && !is; ++i, at = at->Prototype().get())
      is = at == p->obj.get();
  }
  Push(is);
}

void Interpreter::CallMethod(Step&) {
  // The method name is popped first, then the object, then the arguments through Args.
  const std::string method = Str(Pop());
  const Value obj = Pop();
  auto args = Args();
  Push(CallMethod(obj, method, args));
}

void Interpreter::CallFunction(Step&) {
  // The function's name is on top, with its arguments beneath it.
  const std::string name = Str(Pop());
  auto args = Args();
  Push(CallFunction(name, args));
}

void Interpreter::Return(Step& step) {
  // The popped value is kept in `result`, and step.end stops the rest of this code from running.
  result = Pop();
  step.end = true;
}

void Interpreter::SetTarget2(Step&) {
  const Value v = Pop();
  // A clip reference is used directly; any other value is read as a path resolved against This().
  // An unresolved path falls back to the clip this code belongs to, and the target is kept as a
  // serial rather than a pointer.
  Clip* c = std::holds_alternative<ClipRef>(v) ? ClipOf(v) : Resolve(Str(v), This());
  scope_.target = c ? c->serial : scope_.thisClip;
}

void Interpreter::SetTarget(Step& step) {
  // The same rule as SetTarget2, except that the path comes from the action's own arguments
  // instead of the stack.
  Clip* c = Resolve(step.args.String(), This());
  scope_.target = c ? c->serial : scope_.thisClip;
}

void Interpreter::StartDrag(Step&) {
  // The stack holds the target path, then the centre flag, then a constrain flag that, when
  // truthy, is followed by four bounds. These are all popped before the clip is checked, so the
  // stack stays balanced even when the path names no clip.
  Clip* c = Resolve(Str(Pop()), Target());
  const bool centre = Truthy(Pop());
  if (Truthy(Pop()))
    for (int i = 0; i < 4; ++i) Pop();  // constraint rectangle
  if (c) StartDrag(*c, centre);
}

// Clears the dragged clip whichever clip was being dragged.
void Interpreter::EndDrag(Step&) { s_.dragged_ = 0; }

void Interpreter::RandomNumber(Step&) {
  // random(n) below a NaN or out-of-range n still picks from 0 up to a bound.
  const double n = Num(Pop());
  // For n = 10, the result is Random() % 10, which is 0 to 9. A value of 2.7 truncates to 2. Zero,
  // a negative n or NaN becomes 1, so the result is 0. A value of 1e12 is clamped to 4e9, which
  // still fits in uint32_t.
  Push(double(Random() % uint32_t(std::isnan(n) ? 1.0 : std::clamp(n, 1.0, 4e9))));
}

// The tick count wraps back to 0 every 100000000 ticks.
void Interpreter::GetTime(Step&) { Push(double(s_.ticks_.Now() % 100000000)); }

// duplicateMovieClip(source, name, depth) as a global function, whose
// depth comes already counted from the timeline's depths up.
void Interpreter::CloneSprite(Step&) {
  // The stack holds depth on top, then the new name, then the source path. A NaN or infinite depth
  // skips the copy, and a depth of kScriptDepths + 5 reaches Duplicate as 5.
  const double depth = Num(Pop());
  const std::string name = Str(Pop());
  Clip* source = Resolve(Str(Pop()), Target());
  if (source && std::isfinite(depth)) Duplicate(*source, name, depth - kScriptDepths);
}

void Interpreter::GetUrl(Step& step) {
  // The address and the window target come from the action's arguments, read in that order, and
  // are not treated as a clip.
  const std::string url = step.args.String();
  const std::string target = step.args.String();
  LoadOrOpen(url, target, false);
}

// Flags: 0x40 the target is a clip, 0x80 load variables (not in the subset).
void Interpreter::GetUrl2(Step& step) {
  const uint8_t flags = step.args.U8();
  // The target and the address are both popped even when flag 0x80 skips the load.
  const Value target = Pop();
  const std::string url = Str(Pop());
  if (!(flags & 0x80)) LoadOrOpen(url, target, flags & 0x40);
}

void Interpreter::Delete2(Step&) {
  // Split breaks the path into a clip and a variable name. False is pushed when no clip is found
  // or the delete fails.
  auto [clip, name] = Split(Str(Pop()));
  Push(clip && s_.DeleteVariable(clip->serial, name));
}

void Interpreter::RemoveSprite(Step&) {
  // A clip without a parent is never removed.
  if (Clip* c = Resolve(Str(Pop()), Target()); c && c->parent) stage_.Remove(*c);
}

void Interpreter::GotoFrame(Step& step) {
  // The frame number is the action's 16-bit argument.
  if (Clip* c = Target()) Goto(c, step.args.U16(), c->playing);  // the play state stays
}

void Interpreter::GotoLabel(Step& step) {
  // Labels are matched in lower case, as the loader stores them. An unknown label, or a target
  // that is not a sprite, leaves the clip where it is.
  const std::string label = Lower(step.args.String());
  Clip* c = Target();
  if (c && c->IsSprite()) {
    auto it = c->timeline->labels.find(label);
    if (it != c->timeline->labels.end()) Goto(c, it->second, c->playing);
  }
}

void Interpreter::GotoFrame2(Step& step) {
  const uint8_t flags = step.args.U8();
  // Flag bit 2 means a 16-bit bias follows, and bit 1 is handed to GotoValue.
  const unsigned bias = (flags & 2) ? step.args.U16() : 0;
  const Value v = Pop();
  Clip* c = Target();
  if (auto* str = std::get_if<std::string>(&v); str && str->find(':') != std::string::npos) {
    // The split is at the last colon, so "/a/b:5" resolves "/a/b" and passes the string "5" with
    // no bias added.
    const size_t cut = str->rfind(':');
    c = Resolve(str->substr(0, cut), Target());
    GotoValue(c, std::string(str->substr(cut + 1)), flags & 1);
  } else if (std::holds_alternative<std::string>(v) && std::isnan(Num(v))) {
    // A string that does not read as a number is passed on whole, as a label.
    GotoValue(c, v, flags & 1);
  } else {
    // A numeric 3 with a bias of 10 goes to frame 13.
    GotoValue(c, Num(v) + bias, flags & 1);
  }
}

void Interpreter::JumpTo(Step& step, int16_t offset) {
  // The offset counts from step.pc. A target outside 0 to code.size() ends the run instead, so pc
  // 10 with offset -20 ends it, while landing exactly on code.size() is allowed.
  const int64_t to = int64_t(step.pc) + offset;
  if (to < 0 || to > int64_t(step.code.size())) {
    step.end = true;
    return;
  }
  step.pc = size_t(to);
}

// The offset is a signed 16-bit argument.
void Interpreter::Jump(Step& step) { JumpTo(step, step.args.S16()); }

void Interpreter::If(Step& step) {
  // The offset is read before the condition is popped, so the arguments are consumed whether or
  // not the jump is taken.
  const int16_t offset = step.args.S16();
  if (Truthy(Pop())) JumpTo(step, offset);
}

// Both forms of definition: a named function is stored like a variable
// by that name, an unnamed one is pushed as a value.
void Interpreter::DefineFunction(Step& step) {
  auto f = std::make_shared<ScriptFunction>();
  const std::string name = step.args.String();
  const unsigned n = step.args.U16();
  // Each parameter here gets register 0.
  for (unsigned i = 0; i < n; ++i) f->params.emplace_back(0, step.args.String());
  Define(step, name, std::move(f));
}

void Interpreter::DefineFunction2(Step& step) {
  auto f = std::make_shared<ScriptFunction>();
  const std::string name = step.args.String();
  const unsigned n = step.args.U16();
  // Arguments are read in their stored order: name, count, register count, preload flags, then a
  // register and a name for each parameter.
  f->registers = step.args.U8();
  f->preload = step.args.U16();
  for (unsigned i = 0; i < n; ++i) {
    const uint8_t reg = step.args.U8();
    f->params.emplace_back(reg, step.args.String());
  }
  Define(step, name, std::move(f));
}

void Interpreter::Define(Step& step, const std::string& name, std::shared_ptr<ScriptFunction> f) {
  // The body is the next `size` bytes after the action's arguments. A size larger than what
  // remains of the code ends the run.
  const unsigned size = step.args.U16();
  if (size > step.code.size() - step.pc) {
    step.end = true;
    return;
  }
  f->body.assign(step.code.begin() + step.pc, step.code.begin() + step.pc + size);
  // The function keeps the current target's serial and the constant pool in force where it was
  // defined.
  f->home = scope_.target;
  f->pool = pool_;
  // Moving pc past the body stops it from also running inline as part of the enclosing code.
  step.pc += size;
  memory_.CheckRoom(size);
  if (name.empty()) Push(FunctionRef{std::move(f)});
  else DefineLocal(name, FunctionRef{std::move(f)});
}

const std::array<Interpreter::Action, 256>& Interpreter::Table() {
  // The table is built once, on the first call, and indexed by opcode byte. Opcodes that are never
  // set keep a value-initialised entry with no name and no handler.
  static const std::array<Action, 256> table = [] {
    std::array<Action, 256> t{};
    auto set = [&t](Op op, const char* name, Handler h) { t[size_t(op)] = {name, h}; };
    using I = Interpreter;
    set(Op::kNextFrame, "NextFrame", &I::NextFrame);
    set(Op::kPrevFrame, "PrevFrame", &I::PrevFrame);
    set(Op::kPlay, "Play", &I::Play);
    set(Op::kStop, "Stop", &I::Stop);
    set(Op::kAdd, "Add", &I::Add);
    set(Op::kSubtract, "Subtract", &I::Subtract);
    set(Op::kMultiply, "Multiply", &I::Multiply);
    set(Op::kDivide, "Divide", &I::Divide);
    set(Op::kEquals, "Equals", &I::Equals);
    set(Op::kLess, "Less", &I::Less);
    set(Op::kAnd, "And", &I::And);
    set(Op::kOr, "Or", &I::Or);
    set(Op::kNot, "Not", &I::Not);
    set(Op::kStringEquals, "StringEquals", &I::StringEquals);
    set(Op::kStringLength, "StringLength", &I::StringLength);
    set(Op::kPop, "Pop", &I::PopAction);
    set(Op::kToInteger, "ToInteger", &I::ToInteger);
    set(Op::kGetVariable, "GetVariable", &I::GetVariable);
    set(Op::kSetVariable, "SetVariable", &I::SetVariable);
    set(Op::kSetTarget2, "SetTarget2", &I::SetTarget2);
    set(Op::kStringAdd, "StringAdd", &I::StringAdd);
    set(Op::kGetProperty, "GetProperty", &I::GetProperty);
    set(Op::kSetProperty, "SetProperty", &I::SetProperty);
    set(Op::kCloneSprite, "CloneSprite", &I::CloneSprite);
    set(Op::kRemoveSprite, "RemoveSprite", &I::RemoveSprite);
    set(Op::kStartDrag, "StartDrag", &I::StartDrag);
    set(Op::kEndDrag, "EndDrag", &I::EndDrag);
    set(Op::kRandomNumber, "RandomNumber", &I::RandomNumber);
    set(Op::kGetTime, "GetTime", &I::GetTime);
    set(Op::kDefineLocal, "DefineLocal", &I::DefineLocal);
    set(Op::kCallFunction, "CallFunction", &I::CallFunction);
    set(Op::kReturn, "Return", &I::Return);
    set(Op::kModulo, "Modulo", &I::Modulo);
    set(Op::kDefineLocal2, "DefineLocal2", &I::DefineLocal2);
    set(Op::kAdd2, "Add2", &I::Add2);
    set(Op::kLess2, "Less2", &I::Less2);
    set(Op::kEquals2, "Equals2", &I::Equals2);
    set(Op::kToNumber, "ToNumber", &I::ToNumberAction);
    set(Op::kToString, "ToString", &I::ToStringAction);
    set(Op::kPushDuplicate, "PushDuplicate", &I::PushDuplicate);
    set(Op::kStackSwap, "StackSwap", &I::StackSwap);
    set(Op::kGetMember, "GetMember", &I::GetMember);
    set(Op::kSetMember, "SetMember", &I::SetMember);
    set(Op::kIncrement, "Increment", &I::Increment);
    set(Op::kDecrement, "Decrement", &I::Decrement);
    set(Op::kCallMethod, "CallMethod", &I::CallMethod);
    set(Op::kNewObject, "NewObject", &I::NewObject);
    set(Op::kNewMethod, "NewMethod", &I::NewMethod);
    set(Op::kInitArray, "InitArray", &I::InitArray);
    set(Op::kInitObject, "InitObject", &I::InitObject);
    set(Op::kTypeOf, "TypeOf", &I::TypeOf);
    set(Op::kDelete, "Delete", &I::Delete);
    set(Op::kDelete2, "Delete2", &I::Delete2);
    set(Op::kEnumerate2, "Enumerate2", &I::Enumerate2);
    set(Op::kInstanceOf, "InstanceOf", &I::InstanceOf);
    set(Op::kBitAnd, "BitAnd", &I::BitAnd);
    set(Op::kBitOr, "BitOr", &I::BitOr);
    set(Op::kBitXor, "BitXor", &I::BitXor);
    set(Op::kBitLShift, "BitLShift", &I::BitLShift);
    set(Op::kBitRShift, "BitRShift", &I::BitRShift);
    set(Op::kBitURShift, "BitURShift", &I::BitURShift);
    set(Op::kStrictEquals, "StrictEquals", &I::StrictEquals);
    set(Op::kGreater, "Greater", &I::Greater);
    set(Op::kGotoFrame, "GotoFrame", &I::GotoFrame);
    set(Op::kGetUrl, "GetURL", &I::GetUrl);
    set(Op::kGetUrl2, "GetURL2", &I::GetUrl2);
    set(Op::kStoreRegister, "StoreRegister", &I::StoreRegister);
    set(Op::kConstantPool, "ConstantPool", &I::ConstantPool);
    set(Op::kSetTarget, "SetTarget", &I::SetTarget);
    set(Op::kGotoLabel, "GotoLabel", &I::GotoLabel);
    set(Op::kPush, "Push", &I::PushAction);
    set(Op::kJump, "Jump", &I::Jump);
    set(Op::kDefineFunction, "DefineFunction", &I::DefineFunction);
    set(Op::kDefineFunction2, "DefineFunction2", &I::DefineFunction2);
    set(Op::kIf, "If", &I::If);
    set(Op::kGotoFrame2, "GotoFrame2", &I::GotoFrame2);
    return t;
  }();
  return table;
}

}  // namespace SWF::engine
