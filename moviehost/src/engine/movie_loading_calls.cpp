// Loading movies and pictures from scripts: loadMovie, getURL to a level,
// and MovieClipLoader with its events.
#include "engine/interpreter.h"

#include <memory>
#include <string>
#include <vector>

namespace SWF::engine {

// How many loads led to the movie the running script belongs to.
unsigned Interpreter::Generation() {
  for (const Clip* c = This(); c; c = c->parent)
    if (c->loaded) return c->loadGeneration;
  return 0;
}

// A load into `c` (into a level's root: over that level); an empty url
// unloads. `ticket` names a MovieClipLoader's request.
bool Interpreter::LoadInto(Clip& c, const std::string& url, uint64_t ticket) {
  return stage_.RequestLoad({url, -1, c.serial, Generation(), ticket});
}

// getURL and loadMovie: to "_levelN" a load over that level, with the
// target flag a load into that clip. Anything else would open a page in a
// browser, or send a command to the host, neither of which the player does.
void Interpreter::LoadOrOpen(const std::string& url, const Value& target, bool clipTarget) {
  const std::string t = Str(target);
  if (const int level = LevelName(t); level >= 0) {
    stage_.RequestLoad({url, level, 0, Generation(), 0});
    return;
  }
  if (!clipTarget) return;
  Clip* c = ClipOf(target);
  if (!c) c = Resolve(t, Target());
  if (c) LoadInto(*c, url, 0);
}

// MovieClipLoader: loadClip(url, target) loads as loadMovie does, then
// tells the loader and its listeners how it went (see Notify).
Value Interpreter::CallLoaderMethod(const std::shared_ptr<ScriptObject>& o, const std::string& m,
                                    const std::vector<Value>& args) {
  auto where = [&](const Value& v, int& level) -> Clip* {
    level = -1;
    if (std::holds_alternative<double>(v)) {
      const double n = Num(v);
      if (n >= 0 && n <= 1e6) level = int(n);
      return nullptr;
    }
    if ((level = LevelName(Str(v))) >= 0) return nullptr;
    Clip* c = ClipOf(v);
    return c ? c : Resolve(Str(v), Target());
  };
  int level;
  if (m == "loadclip" && args.size() >= 2) {
    Clip* c = where(args[1], level);
    if (!c && level < 0) return false;
    const uint64_t ticket = s_.nextTicket_++;
    s_.loaders_[ticket] = o;
    if (stage_.RequestLoad({Str(args[0]), level, c ? c->serial : 0, Generation(), ticket})) return true;
    s_.loaders_.erase(ticket);
    return false;
  }
  if (m == "unloadclip" && !args.empty()) {
    Clip* c = where(args[0], level);
    return (c || level >= 0) && stage_.RequestLoad({"", level, c ? c->serial : 0, Generation(), 0});
  }
  if (m == "addlistener" && !args.empty()) {
    Value list = o->Get("_listeners");
    if (!std::holds_alternative<ObjectRef>(list)) {
      list = ObjectRef{MakeObject("Array")};
      o->Set("_listeners", list);
    }
    std::get<ObjectRef>(list).obj->Append(args[0]);
    return true;
  }
  return Undefined{};
}

// Tells a MovieClipLoader and its listeners that its load is done:
// onLoadStart, onLoadComplete and onLoadInit with the clip that shows it,
// or onLoadError with the target and "URLNotFound".
void Interpreter::Notify(const std::shared_ptr<ScriptObject>& loader, Clip* target, bool loaded) {
  std::vector<Value> audience{ObjectRef{loader}};
  const Value list = loader->Get("_listeners");
  if (auto* l = std::get_if<ObjectRef>(&list); l && l->obj->IsArray())
    for (const auto& v : l->obj->Elements()) audience.push_back(v);
  const Value clip = target ? Value(ClipRef{target->serial}) : Value(Undefined{});
  auto tell = [&](const char* event, const std::vector<Value>& args) {
    for (const auto& who : audience)
      if (const Value fn = Member(who, event); std::holds_alternative<FunctionRef>(fn)) Invoke(fn, who, args);
  };
  if (!loaded) {
    tell("onLoadError", {clip, std::string("URLNotFound")});
    return;
  }
  for (const char* event : {"onLoadStart", "onLoadComplete", "onLoadInit"}) tell(event, {clip});
}

}  // namespace SWF::engine
