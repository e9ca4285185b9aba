// The actions on values: arithmetic, comparisons, logic, strings, the
// stack, bitwise operators, pushes, the constant pool and registers.
#include "engine/interpreter.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SWF::engine {

// Both operands as numbers, as the version 4 operators take them.
template <typename F>
void Interpreter::Numeric(F f) {
  // The right operand is popped first, so a script computing a - b pushes a and then b. Each
  // operand goes through Num after it is popped.
  const double b = Num(Pop()), a = Num(Pop());
  Push(f(a, b));
}

void Interpreter::Add(Step&) {
  Numeric([](double a, double b) { return a + b; });
}

void Interpreter::Subtract(Step&) {
  Numeric([](double a, double b) { return a - b; });
}

void Interpreter::Multiply(Step&) {
  Numeric([](double a, double b) { return a * b; });
}

void Interpreter::Divide(Step&) {
  Numeric([](double a, double b) {
    // Zero of either sign counts as zero, and the sign of the result follows a alone. 0/0 and
    // NaN/0 give NaN, 5/0 and 5/-0 give Infinity, and -5/0 gives -Infinity.
    return b == 0 ? (a == 0 || std::isnan(a) ? NAN : a > 0 ? INFINITY : -INFINITY) : a / b;
  });
}

void Interpreter::Modulo(Step&) {
  // std::fmod keeps the sign of a: -7 % 3 gives -1, and a % 0 gives NaN for any a.
  Numeric([](double a, double b) { return std::fmod(a, b); });
}

void Interpreter::Equals(Step&) {
  const double b = Num(Pop()), a = Num(Pop());
  Push(a == b);
}

void Interpreter::Less(Step&) {
  const double b = Num(Pop()), a = Num(Pop());
  Push(a < b);
}

void Interpreter::Less2(Step& step) { Less(step); }

void Interpreter::Greater(Step&) {
  const double b = Num(Pop()), a = Num(Pop());
  Push(a > b);
}

void Interpreter::Add2(Step&) {
  const Value b = Pop(), a = Pop();
  // A string on either side hands both values to Concat. Otherwise both are added as numbers, even
  // when they are null or booleans.
  if (std::holds_alternative<std::string>(a) || std::holds_alternative<std::string>(b)) Push(Concat(a, b));
  else Push(Num(a) + Num(b));
}

void Interpreter::Equals2(Step&) {
  const Value b = Pop(), a = Pop();
  Push(LooseEquals(a, b, version_));
}

void Interpreter::StrictEquals(Step&) {
  const Value b = Pop(), a = Pop();
  Push(engine::StrictEquals(a, b, version_));
}

void Interpreter::And(Step&) {
  // Both operands have already been evaluated, since they come off the stack, so neither side is
  // skipped.
  const bool b = Truthy(Pop()), a = Truthy(Pop());
  Push(a && b);
}

void Interpreter::Or(Step&) {
  const bool b = Truthy(Pop()), a = Truthy(Pop());
  Push(a || b);
}

void Interpreter::Not(Step&) { Push(!Truthy(Pop())); }

void Interpreter::StringEquals(Step&) {
  const Value b = Pop(), a = Pop();
  Push(Str(a) == Str(b));
}

void Interpreter::StringLength(Step&) { Push(double(Str(Pop()).size())); }

void Interpreter::StringAdd(Step&) {
  const Value b = Pop(), a = Pop();
  Push(Concat(a, b));
}

void Interpreter::PopAction(Step&) { Pop(); }

void Interpreter::ToInteger(Step&) { Push(std::trunc(Num(Pop()))); }

void Interpreter::ToNumberAction(Step&) { Push(Num(Pop())); }

void Interpreter::ToStringAction(Step&) { Push(Str(Pop())); }

void Interpreter::PushDuplicate(Step&) {
  Value v = Pop();
  Push(v);
  Push(v);
}

void Interpreter::StackSwap(Step&) {
  Value b = Pop(), a = Pop();
  Push(b);
  Push(a);
}

void Interpreter::Increment(Step&) { Push(Num(Pop()) + 1); }

void Interpreter::Decrement(Step&) { Push(Num(Pop()) - 1); }

template <typename F>
void Interpreter::Bitwise(F f) {
  // b is popped before a, as in Numeric. The third argument is the shift count, the low five bits
  // of b, so a shift by 33 acts as a shift by 1 and a shift by 32 acts as no shift.
  const int32_t b = ToInt32(Pop(), version_), a = ToInt32(Pop(), version_);
  Push(f(a, b, uint32_t(b) & 31));
}

void Interpreter::BitAnd(Step&) {
  Bitwise([](int32_t a, int32_t b, uint32_t) { return double(a & b); });
}

void Interpreter::BitOr(Step&) {
  Bitwise([](int32_t a, int32_t b, uint32_t) { return double(a | b); });
}

void Interpreter::BitXor(Step&) {
  Bitwise([](int32_t a, int32_t b, uint32_t) { return double(a ^ b); });
}

void Interpreter::BitLShift(Step&) {
  // The shift is done unsigned, so bits moved past bit 31 are dropped without signed overflow; 1
  // << 31 gives -2147483648.
  Bitwise([](int32_t a, int32_t, uint32_t sh) { return double(int32_t(uint32_t(a) << sh)); });
}

void Interpreter::BitRShift(Step&) {
  // The shift is arithmetic on the signed value and keeps the sign: -8 >> 1 gives -4.
  Bitwise([](int32_t a, int32_t, uint32_t sh) { return double(a >> sh); });
}

void Interpreter::BitURShift(Step&) {
  // a is reinterpreted as unsigned first, so -1 >>> 0 gives 4294967295.
  Bitwise([](int32_t a, int32_t, uint32_t sh) { return double(uint32_t(a) >> sh); });
}

void Interpreter::TypeOf(Step&) {
  const Value v = Pop();
  // A clip reference that resolves to a clip with a text field reports "object". One that resolves
  // to a plain clip, or to no clip at all, reports "movieclip".
  const char* type = std::holds_alternative<double>(v)        ? "number"
                     : std::holds_alternative<bool>(v)        ? "boolean"
                     : std::holds_alternative<std::string>(v) ? "string"
                     : std::holds_alternative<Undefined>(v)   ? "undefined"
                     : std::holds_alternative<Null>(v)        ? "null"
                     : std::holds_alternative<FunctionRef>(v) ? "function"
                     : std::holds_alternative<ClipRef>(v)     ? (ClipOf(v) && ClipOf(v)->field ? "object" : "movieclip")
                                                              : "object";
  Push(std::string(type));
}

void Interpreter::ConstantPool(Step& step) {
  // The previous pool's charge is released before the new entries are charged. The new pool
  // replaces pool_ only after every entry has been read.
  Unhold(poolHeld_);
  poolHeld_ = 0;
  auto pool = std::make_shared<std::vector<std::string>>();
  const unsigned n = step.args.U16();
  for (unsigned i = 0; i < n; ++i) {
    std::string entry = step.args.String();
    // Each entry is charged as a string object plus its bytes. The same amount is added to
    // poolHeld_ so that the next pool can release it.
    Hold(sizeof entry + entry.size());
    poolHeld_ += sizeof entry + entry.size();
    pool->push_back(std::move(entry));
  }
  pool_ = std::move(pool);
}

void Interpreter::StoreRegister(Step& step) {
  const unsigned reg = step.args.U8();
  // The top of the stack is copied without being popped. On an empty stack the register keeps its
  // old value.
  if (!stack_.empty()) SetRegister(reg, stack_.back());
}

void Interpreter::SetRegister(unsigned reg, const Value& v) {
  // A register number past the end is ignored. Otherwise the new value is charged before the old
  // value's charge is released.
  if (reg >= registers_.size()) return;
  Hold(Bytes(v));
  Unhold(Bytes(registers_[reg]));
  registers_[reg] = v;
}

void Interpreter::PushAction(Step& step) {
  format::Reader& r = step.args;
  while (!r.AtEnd()) {
    // Each value starts with a type byte. A type outside 0 through 9 ends the push there, keeping
    // the values already pushed and ignoring the remaining bytes.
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
        Push(reg < registers_.size() ? registers_[reg] : Value(Undefined{}));
        break;
      }
      case 5: Push(r.U8() != 0); break;
      case 6: {
        // Doubles are stored as two little-endian halves, high half first.
        const uint64_t hi = r.U32(), lo = r.U32();
        // For example, the halves 0x3FF00000 and then 0x00000000 join to 0x3FF0000000000000, which
        // is 1.0.
        const uint64_t bits = hi << 32 | lo;
        double d;
        std::memcpy(&d, &bits, 8);
        Push(d);
        break;
      }
      // The value is read as unsigned and reinterpreted as signed, so 0xFFFFFFFF pushes -1.
      case 7: Push(double(int32_t(r.U32()))); break;
      case 8: {
        const unsigned i = r.U8();
        // An index past the end of the current pool pushes undefined. The one-byte and two-byte
        // forms differ only in how the index is read.
        Push(i < pool_->size() ? Value((*pool_)[i]) : Value(Undefined{}));
        break;
      }
      case 9: {
        const unsigned i = r.U16();
        Push(i < pool_->size() ? Value((*pool_)[i]) : Value(Undefined{}));
        break;
      }
      default: return;
    }
  }
}

}  // namespace SWF::engine
