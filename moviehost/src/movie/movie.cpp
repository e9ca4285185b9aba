#include "moviehost/movie.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/loader.h"
#include "engine/stage.h"
#include "engine/script.h"
#include "format/file_header.h"
#include "platform/regular_file.h"
#include "render/stage_renderer.h"

namespace SWF {

struct Movie::State {
  std::shared_ptr<const engine::MovieData> data;
  std::unique_ptr<engine::Stage> stage;
  std::unique_ptr<engine::Script> script;
};

Movie::Movie(std::unique_ptr<State> state) : state_(std::move(state)) {}
Movie::~Movie() = default;

std::unique_ptr<Movie> Movie::Load(std::span<const uint8_t> bytes, std::string* error, platform::TickCounter& ticks) {
  auto data = engine::LoadMovieData(bytes, error);
  if (!data) return nullptr;
  auto state = std::make_unique<State>();
  state->data = std::move(data);
  state->stage = std::make_unique<engine::Stage>(state->data);
  state->script = std::make_unique<engine::Script>(*state->stage, ticks);
  state->stage->RunScripts();
  if (state->stage->LimitReached()) {
    if (error) *error = "too many objects on stage";
    return nullptr;
  }
  return std::unique_ptr<Movie>(new Movie(std::move(state)));
}

std::unique_ptr<Movie> Movie::LoadFile(const std::string& path, std::string* error, platform::TickCounter& ticks) {
  std::string why;
  std::FILE* f = platform::OpenRegularFile(path, &why);
  if (!f) {
    if (error) *error = "cannot open file: " + why;
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  // The compressed form is at most a little larger than the movie itself.
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > (size_t(80) << 20)) {
      std::fclose(f);
      if (error) *error = "movie too large";
      return nullptr;
    }
  }
  std::fclose(f);
  return Load(bytes, error, ticks);
}

unsigned Movie::Version() const { return state_->data->version; }
double Movie::FrameRate() const { return state_->data->frameRate; }
unsigned Movie::FrameCount() const { return unsigned(state_->data->root.frames.size()); }
unsigned Movie::CurrentFrame() const { return state_->stage->Root().frame; }

unsigned Movie::StageWidth() const { return format::PixelWidth(state_->data->stage); }
unsigned Movie::StageHeight() const { return format::PixelHeight(state_->data->stage); }

uint32_t Movie::BackgroundColor() const {
  const auto& c = state_->data->background;
  return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

void Movie::Advance(unsigned steps) {
  for (unsigned i = 0; i < steps; ++i) state_->stage->Tick();
}

void Movie::GotoFrame(unsigned frame, bool scripts) {
  state_->stage->GotoFrame(state_->stage->Root(), frame, scripts);
  state_->stage->RunScripts();
}

void Movie::Play() { state_->stage->Root().playing = true; }

double Movie::RootWidth() const {
  auto r = state_->stage->Bounds(state_->stage->Root(), {});
  return r ? (double(r->xmax) - r->xmin) / 20 : 0;
}

double Movie::RootHeight() const {
  auto r = state_->stage->Bounds(state_->stage->Root(), {});
  return r ? (double(r->ymax) - r->ymin) / 20 : 0;
}

void Movie::SetMouse(double x, double y) { state_->script->SetMouse(x, y); }

bool Movie::LimitReached() const { return state_->stage->LimitReached(); }

bool Movie::Render(uint8_t* pixels, int width, int height, size_t stride) const {
  if (!pixels || width <= 0 || height <= 0) return false;
  cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, int(stride));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return false;
  }
  cairo_t* cr = cairo_create(surface);
  // The default scale mode: the whole stage is shown at the largest size
  // that keeps its aspect, centred in the surface.
  const auto& r = state_->data->stage;
  const double stageW = (double(r.xmax) - r.xmin) / 20, stageH = (double(r.ymax) - r.ymin) / 20;
  bool ok = true;
  if (stageW > 0 && stageH > 0) {
    const double scale = std::min(width / stageW, height / stageH);
    const double offX = (width - stageW * scale) / 2, offY = (height - stageH * scale) / 2;
    const double k = scale / 20;
    render::DrawStage(cr, *state_->stage, {k, 0, 0, k, offX - r.xmin * k, offY - r.ymin * k});
    ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace SWF
