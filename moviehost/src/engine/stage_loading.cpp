// The stage's levels and the movies and pictures scripts load over them or
// into clips.
#include <algorithm>

#include "engine/load_path.h"
#include "engine/loaded_movie.h"
#include "engine/stage.h"

namespace SWF::engine {
namespace {

// What an unloaded level or clip shows: one empty frame.
std::shared_ptr<const MovieData> EmptyMovie(uint8_t version) {
  auto movie = std::make_shared<MovieData>();
  movie->version = version;
  movie->root.frames.emplace_back();
  return movie;
}

}  // namespace

Clip* Stage::LevelRoot(int n) const {
  if (n == 0) return root_.get();
  auto it = levels_.find(n);
  return it == levels_.end() ? nullptr : it->second.get();
}

int Stage::LevelNumber(const Clip& clip) const {
  if (&clip == root_.get()) return 0;
  for (const auto& [n, root] : levels_)
    if (root.get() == &clip) return n;
  return -1;
}

Clip& Stage::RootOf(Clip& clip) {
  Clip* c = &clip;
  while (c->parent) c = c->parent;
  return *c;
}

void Stage::TakeBackground(const MovieData& movie) {
  if (!background_ && movie.hasBackground) background_ = movie.background;
}

bool Stage::RequestLoad(LoadRequest request) {
  if (pending_.size() >= kMaxPendingLoads) {
    Refuse(request.url, "more than " + std::to_string(kMaxPendingLoads) + " loads were asked for in one frame");
    return false;
  }
  pending_.push_back(std::move(request));
  return true;
}

void Stage::Refuse(const std::string& url, const std::string& why) {
  constexpr size_t kShown = 120;  // of a name the movie chose
  if (loading_.refused)
    loading_.refused("did not load \"" + url.substr(0, kShown) + (url.size() > kShown ? "..." : "") + "\": " + why);
}

void Stage::PerformLoads(std::vector<Finished>& done) {
  // Only these: what their first frames ask for waits for the next tick.
  std::deque<LoadRequest> requests;
  requests.swap(pending_);
  while (!requests.empty()) {
    // An advance out of budget leaves the rest for the next.
    if (!budget_.Spend()) {
      pending_.insert(pending_.begin(), requests.begin(), requests.end());
      return;
    }
    const LoadRequest r = std::move(requests.front());
    requests.pop_front();
    if (r.url.empty()) {
      Unload(r);
      continue;
    }
    std::string why;
    auto movie = Fetch(r, why);
    Clip* shown = nullptr;
    if (movie) {
      shown = ShowLoaded(r, std::move(movie));
      if (!shown) why = "what it was to load into is gone";
    } else {
      Refuse(r.url, why);
    }
    if (r.ticket) done.push_back({r.ticket, shown ? shown->serial : r.target, shown ? std::string() : why});
  }
}

std::shared_ptr<const MovieData> Stage::Fetch(const LoadRequest& r, std::string& why) {
  if (r.generation + 1 >= kMaxLoadGenerations) {
    why = "movies loaded by loaded movies went " + std::to_string(kMaxLoadGenerations) + " deep";
    return nullptr;
  }
  if (r.level > 0 && !levels_.count(r.level) && levels_.size() >= kMaxLevels) {
    why = "more than " + std::to_string(kMaxLevels) + " levels";
    return nullptr;
  }
  std::string path;
  if (!LoadPath(r.url, path, why)) return nullptr;
  if (!loading_.fetch || !loading_.budget) {
    why = "a movie given from memory has no folder to load from";
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (!loading_.fetch(path, bytes, why)) return nullptr;
  return LoadedMovie(bytes, *loading_.budget, data_->version, why);
}

Clip* Stage::ShowLoaded(const LoadRequest& r, std::shared_ptr<const MovieData> movie) {
  const unsigned generation = r.generation + 1;
  int level = r.level;
  Clip* target = nullptr;
  if (level < 0) {
    target = Find(r.target);
    if (!target || !target->IsSprite()) return nullptr;
    level = LevelNumber(*target);  // into a level's root is over that level
  }
  if (level == 0) {
    // A new movie over level 0 takes the place of every level.
    for (auto& [n, root] : levels_) Forget(*root);
    levels_.clear();
    TakeBackground(*movie);
    target = root_.get();
  } else if (level > 0) {
    TakeBackground(*movie);
    auto& slot = levels_[level];
    if (!slot) {
      slot = std::make_unique<Clip>();
      slot->depth = level;
      slot->name = "_level" + std::to_string(level);
      slot->serial = nextSerial_++;
      live_[slot->serial] = slot.get();
    }
    target = slot.get();
  }
  if (!target) return nullptr;
  Install(*target, std::move(movie), generation);
  return target;
}

void Stage::Install(Clip& clip, std::shared_ptr<const MovieData> movie, unsigned generation) {
  for (auto& [depth, child] : clip.children) Forget(*child);
  clip.children.clear();
  // Its frame scripts still queued belong to what it showed before.
  std::erase_if(queue_, [&clip](const Queued& q) { return q.serial == clip.serial; });
  if (forget_) forget_(clip.serial);  // and so do its variables
  clip.drawing.reset();
  clip.morph.reset();
  clip.loaded = std::move(movie);
  clip.movie = clip.loaded.get();
  clip.loadGeneration = generation;
  clip.timeline = &clip.loaded->root;
  clip.frame = 0;
  clip.playing = true;
  ApplyFrame(clip, 0, true);
}

// A level above 0 goes; level 0 and clips stay, empty.
void Stage::Unload(const LoadRequest& r) {
  Clip* target = r.level >= 0 ? LevelRoot(r.level) : Find(r.target);
  if (!target || !target->IsSprite()) return;
  if (const int level = LevelNumber(*target); level > 0) {
    Forget(*target);
    levels_.erase(level);
    return;
  }
  Install(*target, EmptyMovie(target->movie->version), target->loadGeneration);
}

}  // namespace SWF::engine
