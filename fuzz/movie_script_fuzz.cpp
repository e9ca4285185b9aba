// libFuzzer target for the script interpreter: the input is a set of action
// bodies, separated by "|;|", put on the frames of a fixed movie (a labelled
// root timeline with a named sprite and a named shape on it, the sprite with
// frames and scripts of its own), so every input is a valid movie and the
// mutations land in actions and frame jumps rather than in tag framing. The
// movie is loaded, played, jumped, moused and drawn small. The first byte
// picks the mouse position and how far to play.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "moviehost/movie.h"
#include "platform/report.h"
#include "swf_writer.h"

namespace {

using namespace swfwriter;

std::vector<std::vector<uint8_t>> Split(std::string_view input) {
  std::vector<std::vector<uint8_t>> parts;
  for (;;) {
    const size_t cut = input.find("|;|");
    const std::string_view part = input.substr(0, cut);
    parts.emplace_back(part.begin(), part.end());
    if (cut == std::string_view::npos) return parts;
    input.remove_prefix(cut + 3);
  }
}

std::vector<uint8_t> MovieWith(const std::vector<std::vector<uint8_t>>& scripts) {
  size_t next = 0;
  auto script = [&](Writer& w) {
    if (next < scripts.size()) w.Action(scripts[next++]);
  };
  Writer w(8, 64, 48, 12);
  Fill red;
  red.color = {255, 0, 0, 255};
  const uint16_t dot = w.Shape({Path::Rect(-4, -4, 8, 8)}, red);
  w.BeginSprite();
  w.PlaceObject(1, {.id = dot, .name = "inner"});
  script(w);
  w.ShowFrame();
  w.Label("spin");
  w.MoveObject(1, Place{.x = 4, .rotation = 30});
  script(w);
  w.ShowFrame();
  script(w);
  w.ShowFrame();
  const uint16_t sprite = w.EndSprite();
  w.PlaceObject(1, {.id = sprite, .x = 20, .y = 20, .name = "s"});
  w.PlaceObject(2, {.id = dot, .x = 40, .y = 30, .name = "dot"});
  script(w);
  w.ShowFrame();
  w.Label("two");
  script(w);
  w.ShowFrame();
  w.RemoveObject(2);
  script(w);
  w.ShowFrame();
  w.Label("end");
  while (next < scripts.size()) script(w);
  w.ShowFrame();
  return w.Finish(false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetReportSink([](const std::string&, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto scripts = Split(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  if (scripts.size() > 16) return 0;
  const auto bytes = MovieWith(scripts);
  auto movie = SWF::Movie::Load(bytes);
  if (!movie) return 0;
  movie->SetMouse(data[0] & 0x0F, data[0] >> 4);
  std::vector<uint8_t> pixels(32 * 24 * 4);
  movie->Render(pixels.data(), 32, 24, 32 * 4);
  movie->Advance(1 + (data[0] & 3));
  movie->GotoFrame(data[0] % 5);
  movie->SetMouse(data[0] >> 4, data[0] & 0x0F);
  movie->Advance(2);
  movie->Render(pixels.data(), 32, 24, 32 * 4);
  (void)movie->RootWidth();
  return 0;
}
