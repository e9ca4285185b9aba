// Objects scripts make: named properties with a prototype to look further
// in, and arrays, whose numbered elements and length are their own. What an
// object holds is charged to the scripts' memory while it lives, so objects
// and arrays count against the same budget as strings and drawings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/script_memory.h"
#include "engine/script_value.h"

namespace SWF::engine {

class ScriptObject {
 public:
  static constexpr int kMaxPrototypes = 64;       // a chain longer, or a loop, ends the lookup
  static constexpr size_t kMaxLength = 1u << 20;  // elements of one array

  // `kind` names the built-in class an object was made by ("Object",
  // "Array", "Matrix", ...) for its methods and typeof.
  ScriptObject(ScriptMemory& memory, std::string kind, std::shared_ptr<ScriptObject> proto = nullptr);
  ~ScriptObject();
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;

  const std::string& Kind() const { return kind_; }
  bool IsArray() const { return kind_ == "Array"; }
  const std::shared_ptr<ScriptObject>& Prototype() const { return proto_; }

  // Its own property, then along its prototypes; undefined when none has it.
  Value Get(const std::string& name) const;
  void Set(const std::string& name, Value v);
  bool Delete(const std::string& name);
  // Own names, elements first, as for..in lists them.
  std::vector<std::string> Names() const;

  // The stage bitmap a BitmapData object stands for; 0 for other objects.
  uint16_t BitmapId() const { return bitmap_; }
  void SetBitmapId(uint16_t id) { bitmap_ = id; }
  // The clip a Color object works on, by serial; 0 for other objects.
  uint64_t ClipSerial() const { return clip_; }
  void SetClipSerial(uint64_t serial) { clip_ = serial; }
  // The number a Date stands for, which it converts to; NaN for others.
  double Time() const { return time_; }
  void SetTime(double t) { time_ = t; }

  const std::vector<Value>& Elements() const { return items_; }
  void Append(Value v);
  Value RemoveLast();
  void Resize(size_t n);

 private:
  const Value* Own(const std::string& name) const;
  void Store(Value& slot, Value v);

  ScriptMemory& memory_;
  std::string kind_;
  std::shared_ptr<ScriptObject> proto_;
  std::map<std::string, Value> props_;
  std::vector<Value> items_;
  size_t held_ = 0;
  uint16_t bitmap_ = 0;
  uint64_t clip_ = 0;
  double time_ = std::numeric_limits<double>::quiet_NaN();
};

// The element index a property name stands for, or -1.
long ElementIndex(const std::string& name);

}  // namespace SWF::engine
