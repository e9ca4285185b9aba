/*
 * Implements script objects and arrays, with every stored value charged to the shared
 * ScriptMemory. Each write goes through Store, which charges the new value before releasing the
 * old one. If Charge throws, the slot and the counts are left as they were. held_ keeps this
 * object's own total so the destructor can release it in one call. Names that ElementIndex accepts
 * go to items_ on arrays, and every other name goes to the props_ map.
 */
#include "engine/script_object.h"

#include <algorithm>

namespace SWF::engine {
namespace {
constexpr size_t kNodeBytes = 64;  // a map entry besides its key and value
}

long ElementIndex(const std::string& name) {
  // Only plain decimal numbers without a leading zero count as indices: "0" and "12" pass, while
  // "007", "-1", "1e3" and "" give -1. Nine digits at most keeps n within 999,999,999, so a 32-bit
  // long cannot overflow.
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0')) return -1;
  long n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

ScriptObject::ScriptObject(ScriptMemory& memory, std::string kind, std::shared_ptr<ScriptObject> proto)
    : memory_(memory), kind_(std::move(kind)), proto_(std::move(proto)) {
  // Charged before held_ is set: if Charge throws, construction fails, the destructor never runs
  // and nothing is released twice.
  memory_.Charge(sizeof *this);
  held_ = sizeof *this;
}

// Freeing an object that holds the last reference to another, and so on,
// would recurse as deep as the chain goes (tens of thousands within the
// memory budget): each destructor hands such references to the outermost
// one running, which frees them in a loop.
ScriptObject::~ScriptObject() {
  // Points at the vector of the outermost destructor now running on this thread; it is null when
  // none is running.
  static thread_local std::vector<std::shared_ptr<ScriptObject>>* pending = nullptr;
  std::vector<std::shared_ptr<ScriptObject>> mine;
  auto& out = pending ? *pending : mine;
  // Only a reference this object holds last is handed on, since dropping it would free the object
  // it points to; shared ones just lose a count when the members go.
  auto take = [&out](std::shared_ptr<ScriptObject>& o) {
    if (o && o.use_count() == 1) out.push_back(std::move(o));
  };
  for (auto& [name, v] : props_)
    if (auto* o = std::get_if<ObjectRef>(&v)) take(o->obj);
  for (auto& v : items_)
    if (auto* o = std::get_if<ObjectRef>(&v)) take(o->obj);
  take(proto_);
  // Releases everything this object was charged at once, its slots and names included.
  memory_.Release(held_);
  // A nested destructor has added its orphans to the outer vector and returns, so the stack stays
  // one level deep.
  if (pending) return;
  pending = &mine;
  while (!mine.empty()) {
    std::shared_ptr<ScriptObject> last = std::move(mine.back());
    mine.pop_back();
    // Freeing this object runs its destructor, which pushes its own orphans onto `mine`, and the
    // loop picks them up in turn.
    last.reset();
  }
  pending = nullptr;
}

const Value* ScriptObject::Own(const std::string& name) const {
  // On an array, an index name reads only items_: one past the end is absent and never falls back
  // to props_.
  if (IsArray())
    if (const long i = ElementIndex(name); i >= 0) return size_t(i) < items_.size() ? &items_[size_t(i)] : nullptr;
  auto it = props_.find(name);
  return it == props_.end() ? nullptr : &it->second;
}

Value ScriptObject::Get(const std::string& name) const {
  // "length" and "__proto__" are made up on each read rather than stored.
  if (IsArray() && name == "length") return double(items_.size());
  if (name == "__proto__") return proto_ ? Value(ObjectRef{proto_}) : Value(Undefined{});
  const ScriptObject* o = this;
  // The walk stops after kMaxPrototypes objects, so a prototype loop or a very long chain yields
  // undefined instead of hanging.
  for (int i = 0; o && i < kMaxPrototypes; ++i, o = o->proto_.get())
    if (const Value* v = o->Own(name)) return *v;
  return Undefined{};
}

void ScriptObject::Store(Value& slot, Value v) {
  // Charging before releasing means a replacement briefly needs room for both values. Example: a
  // 10-character string replaced by a number charges sizeof(Value), releases sizeof(Value) + 10,
  // and held_ drops by 10.
  const size_t add = Bytes(v), old = Bytes(slot);
  memory_.Charge(add);
  held_ += add;
  memory_.Release(old);
  held_ -= old;
  slot = std::move(v);
}

void ScriptObject::Set(const std::string& name, Value v) {
  if (name == "__proto__") {
    // Anything but an object clears the prototype; the link itself is not charged.
    auto* ref = std::get_if<ObjectRef>(&v);
    proto_ = ref ? ref->obj : nullptr;
    return;
  }
  if (IsArray()) {
    if (name == "length") {
      // A length that is not a number, or is negative, is ignored; a larger one is capped at
      // kMaxLength.
      const double n = std::holds_alternative<double>(v) ? std::get<double>(v) : -1;
      if (n >= 0) Resize(size_t(std::min(n, double(kMaxLength))));
      return;
    }
    if (const long i = ElementIndex(name); i >= 0) {
      // Indices at or past kMaxLength are dropped without error.
      if (size_t(i) >= kMaxLength) return;
      // Writing past the end grows the array, and the gap fills with undefined slots that are each
      // charged.
      if (size_t(i) >= items_.size()) Resize(size_t(i) + 1);
      Store(items_[size_t(i)], std::move(v));
      return;
    }
  }
  auto it = props_.find(name);
  if (it == props_.end()) {
    // A new name is charged for its key and map node before it is inserted, so a throw here leaves
    // props_ unchanged.
    const size_t add = name.size() + kNodeBytes;
    memory_.Charge(add);
    held_ += add;
    it = props_.emplace(name, Undefined{}).first;
  }
  Store(it->second, std::move(v));
}

bool ScriptObject::Delete(const std::string& name) {
  // Only named properties are deleted; array elements are untouched and give false.
  auto it = props_.find(name);
  if (it == props_.end()) return false;
  const size_t bytes = name.size() + kNodeBytes + Bytes(it->second);
  memory_.Release(bytes);
  held_ -= bytes;
  props_.erase(it);
  return true;
}

std::vector<std::string> ScriptObject::Names() const {
  std::vector<std::string> names;
  // Elements come out as "0" to "n-1" in order, then the named properties in the map's sorted
  // order.
  for (size_t i = 0; i < items_.size(); ++i) names.push_back(std::to_string(i));
  for (const auto& [name, v] : props_) names.push_back(name);
  return names;
}

void ScriptObject::Append(Value v) {
  // An append to a full array is silently dropped.
  if (items_.size() >= kMaxLength) return;
  Resize(items_.size() + 1);
  Store(items_.back(), std::move(v));
}

Value ScriptObject::RemoveLast() {
  if (items_.empty()) return Undefined{};
  // Copied before Resize releases the slot; the returned copy is not charged.
  Value v = items_.back();
  Resize(items_.size() - 1);
  return v;
}

void ScriptObject::Resize(size_t n) {
  if (n > items_.size()) {
    // Each slot is charged what it holds; an empty one holds undefined.
    const size_t add = (n - items_.size()) * Bytes(Value{});
    memory_.Charge(add);
    held_ += add;
    items_.resize(n);
    return;
  }
  size_t bytes = 0;
  // Shrinking releases what each dropped slot holds, strings included.
  for (size_t i = n; i < items_.size(); ++i) bytes += Bytes(items_[i]);
  memory_.Release(bytes);
  held_ -= bytes;
  items_.resize(n);
}

}  // namespace SWF::engine
