// The one value model of the interpreter: what a stack slot, a register, a
// variable or a local holds, and the conversions between its kinds, which
// depend on the movie's file version as the player's do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace SWF::engine {

class ScriptObject;

struct ClipRef {
  uint64_t serial = 0;
};
struct Undefined {};
struct Null {};
// A built-in object scripts can name but not change (Math).
struct Builtin {
  std::string name;
};
// A function defined by a script: its parameters (each bound to a register,
// or by name when the register is 0), its body and the clip it was defined
// on, whose variables it sees.
struct ScriptFunction {
  std::vector<std::pair<uint8_t, std::string>> params;
  std::vector<uint8_t> body;
  uint8_t registers = 0;  // registers it uses (the second form of definition)
  uint16_t preload = 0;   // what goes into the first registers, as its flags say
  uint64_t home = 0;
  std::shared_ptr<const std::vector<std::string>> pool;  // the constant pool it was defined under
  // Its own properties (a constructor's prototype), made when first asked for.
  mutable std::shared_ptr<ScriptObject> properties;
};
struct FunctionRef {
  std::shared_ptr<const ScriptFunction> fn;
};
// An object or array made by a script; what it holds is charged by itself.
struct ObjectRef {
  std::shared_ptr<ScriptObject> obj;
};
using Value = std::variant<Undefined, Null, bool, double, std::string, ClipRef, Builtin, FunctionRef, ObjectRef>;

double ToNumber(const Value& v, uint8_t version);
std::string ToString(const Value& v);
bool ToBoolean(const Value& v, uint8_t version);
// The loose equality of `==`: undefined equals null, other kinds compare as numbers.
bool LooseEquals(const Value& a, const Value& b, uint8_t version);
bool StrictEquals(const Value& a, const Value& b, uint8_t version);
// An array's elements as strings between `separator`s.
std::string Join(const ScriptObject& array, const std::string& separator);
// A number as the 32-bit integer the bit operators take.
int32_t ToInt32(const Value& v, uint8_t version);
// What a value holds, as charged to the scripts' memory.
size_t Bytes(const Value& v);

}  // namespace SWF::engine
