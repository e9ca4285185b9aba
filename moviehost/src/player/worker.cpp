#include <algorithm>
#include <cmath>

#include "moviehost/flash_info.h"
#include "moviehost/movie.h"
#include "platform/utf.h"
#include "player/context.h"

namespace SWF::player {
namespace {

struct Worker {
  std::shared_ptr<Context> ctx;
  std::unique_ptr<Movie> movie;
  uint32_t lastTick = 0;  // the clock when last read
  double owed = 0;        // milliseconds of clock time not played yet

  bool LoadMovie() {
    uint32_t width = 0, height = 0;
    if (!GetFlashInfo(platform::ToWide(ctx->path).c_str(), nullptr, nullptr, &width, &height, nullptr)) return false;
    movie = Movie::LoadFile(ctx->path, nullptr, *ctx->ticks, &ctx->stopping);
    if (!movie) return false;
    // The root clip's size over every frame, measured without scripts.
    unsigned minW = 0, maxW = 0, minH = 0, maxH = 0;
    for (unsigned n = 0; n < movie->FrameCount() && !ctx->stopping; ++n) {
      movie->GotoFrame(n, false);
      const auto w = unsigned(std::clamp(movie->RootWidth(), 0.0, 4e9));
      const auto h = unsigned(std::clamp(movie->RootHeight(), 0.0, 4e9));
      if (minW == 0 || w < minW) minW = w;
      if (w > maxW) maxW = w;
      if (minH == 0 || h < minH) minH = h;
      if (h > maxH) maxH = h;
    }
    if (ctx->stopping) return false;
    movie->GotoFrame(0, false);
    movie->Play();
    std::lock_guard lock(ctx->mutex);
    ctx->minWidth = minW, ctx->maxWidth = maxW, ctx->minHeight = minH, ctx->maxHeight = maxH;
    ctx->width = width ? width : ScreenWidth();
    ctx->height = height ? height : ScreenHeight();
    Movie::FitSnapshot(ctx->width, ctx->height);
    return true;
  }

  // Plays the frames that the clock has brought since the last request, at
  // most a second's worth (a long pause does not make the movie race).
  void CatchUp() {
    const uint32_t now = ctx->ticks->Now();
    owed += uint32_t(now - lastTick);  // the tick counter wraps
    lastTick = now;
    const double rate = std::max(movie->FrameRate(), 0.01);
    const double frames = owed * rate / 1000;
    const auto due = unsigned(std::min(frames, std::max(rate, 1.0)));
    if (due == 0) return;
    movie->Advance(due);
    owed = frames > std::max(rate, 1.0) ? 0 : owed - due * 1000 / rate;
  }

  int Draw() {
    uint32_t background;
    {
      std::lock_guard lock(ctx->mutex);
      background = ctx->background;
    }
    return ctx->renderer->Draw(*movie, background);
  }

  void Resize() {
    unsigned w, h;
    {
      std::lock_guard lock(ctx->mutex);
      w = ctx->width, h = ctx->height;
    }
    if (w == 0 || h == 0) return;
    if (ctx->renderer->Resize(w, h)) Draw();
  }

  void Cursor() {
    unsigned x, y, w, h;
    {
      std::lock_guard lock(ctx->mutex);
      x = ctx->cursorX, y = ctx->cursorY, w = ctx->width, h = ctx->height;
    }
    // From the movie's pixels to stage pixels, through the same fit the
    // drawing uses.
    const double sw = movie->StageWidth(), sh = movie->StageHeight();
    if (sw <= 0 || sh <= 0) return movie->SetMouse(x, y);
    const double scale = std::min(w / sw, h / sh);
    movie->SetMouse((x - (w - sw * scale) / 2) / scale, (y - (h - sh * scale) / 2) / scale);
  }

  void Serve() {
    for (;;) {
      ctx->Set(kDone);
      unsigned events;
      {
        std::unique_lock lock(ctx->mutex);
        ctx->changed.wait(lock, [&] { return (ctx->events & (kStop | kCursor | kSnapshot | kResize)) != 0; });
        events = ctx->events;
      }
      if (events & kStop) return;
      if (events & kCursor) {
        Cursor();
        ctx->Reset(kCursor);
      } else if (events & kSnapshot) {
        CatchUp();
        Draw();
        ctx->Reset(kSnapshot);
      } else if (events & kResize) {
        Resize();
        ctx->Reset(kResize);
      }
    }
  }
};

}  // namespace

void RunWorker(std::shared_ptr<Context> context) {
  // Memory running out ends the worker like a failed load: requests fail,
  // the process goes on.
  try {
    Worker worker{context, nullptr};
    if (worker.LoadMovie()) {
      context->renderer = MakeRenderer(context->playerVersion);
      worker.lastTick = context->ticks->Now();
      worker.Resize();
      worker.Serve();
    }
  } catch (const std::bad_alloc&) {
  }
  context->renderer.reset();
  std::lock_guard lock(context->mutex);
  context->workerEnded = true;
  context->changed.notify_all();
}

}  // namespace SWF::player
