/*
 * Implements the Flash handle over a worker thread. Load starts a worker on a shared Context and
 * waits for it to signal the movie loaded; later calls write their input into the context under
 * its mutex, set a request event and wait for done within a time-out. Bitmaps and pixels are read
 * straight from the worker's renderer. Copies of a Flash share one Player, whose destructor stops
 * and joins the worker, so a worker that outlived a timed-out Stop is still joined when the last
 * copy goes.
 */
#include "moviehost/flash.h"

#include <sys/stat.h>

#include <thread>

#include "moviehost/movie.h"
#include "platform/utf.h"
#include "player/context.h"
#include "text/bounded_length.h"

namespace SWF {

const unsigned long DEFAULT_TIMEOUT = 1000;

// The player handle: the worker thread and the context it shares.
struct Flash::Player {
  std::shared_ptr<player::Context> context;
  std::thread worker;

  // The last copy of a Flash object to go ends its worker: no thread outlives
  // its owner.
  ~Player() {
    // A worker already joined, or never started, leaves nothing to stop.
    if (!worker.joinable()) return;
    context->stopping = true;
    context->Set(player::kStop);
    worker.join();
  }
};

namespace {

constexpr unsigned kNotLoaded = 0xFFFFFFFF;
constexpr size_t kMaxPathUnits = 260;  // terminator included

// Done is reset before the request is set, so a done left from an earlier request cannot end this
// wait; false means time-out or an ended worker.
bool Request(player::Context& ctx, unsigned event, unsigned long timeout) {
  ctx.Reset(player::kDone);
  ctx.Set(event);
  return ctx.WaitFor(player::kDone, timeout);
}

}  // namespace

Flash::Flash() : ticks_(&platform::SystemTicks()) {}
Flash::Flash(platform::TickCounter& ticks) : ticks_(&ticks) {}
Flash::~Flash() = default;
Flash::Flash(const Flash&) = default;
Flash& Flash::operator=(const Flash&) = default;

int Flash::Load(const char* path, unsigned long timeout) {
  // The narrow path is measured before conversion; counting the terminator in 260 units, the
  // longest accepted path has 259.
  if (!path || detail::BoundedLength(path, kMaxPathUnits) >= kMaxPathUnits) return 0;
  return LoadInternal(platform::ToWide(path).c_str(), timeout, player::kPlayerMajorVersion);
}

int Flash::Load(unsigned char* path, unsigned long timeout) {
  return Load(reinterpret_cast<const char*>(path), timeout);
}

int Flash::Load(const wchar_t* path, unsigned long timeout) {
  return LoadInternal(path, timeout, player::kPlayerMajorVersion);
}

int Flash::Load(wchar_t* path, unsigned long timeout) { return Load(static_cast<const wchar_t*>(path), timeout); }

int Flash::Load(const char16_t* path, unsigned long timeout) {
  if (!path || detail::BoundedLength(path, kMaxPathUnits) >= kMaxPathUnits) return 0;
  return LoadInternal(platform::ToWide(std::u16string_view(path)).c_str(), timeout, player::kPlayerMajorVersion);
}

int Flash::LoadInternal(const wchar_t* path, unsigned long timeout, unsigned playerVersion) {
  // A path too long for the buffer is refused rather than cut to another name.
  if (player_ || !path || detail::BoundedLength(path, kMaxPathUnits) >= kMaxPathUnits) return 0;
  const std::string file = platform::ToUtf8(std::wstring_view(path));
  struct stat st;
  // Only an existing regular file starts a worker; a directory or missing path fails at once.
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::shared_ptr<Player> handle;
  try {
    handle = std::make_shared<Player>();
    handle->context = std::make_shared<player::Context>();
    handle->context->path = file;
    handle->context->ticks = ticks_;
    handle->context->loadTimeout = timeout;
    handle->context->playerVersion = playerVersion;
    // std::thread throws system_error when no thread starts; on either failure player_ stays
    // unset, and a handle without a joinable thread is destroyed without waiting.
    handle->worker = std::thread(player::RunWorker, handle->context);
  } catch (const std::system_error&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // player_ is set before the wait, so a Load that times out still leaves a running player for
  // Stop to end.
  player_ = handle;
  // A worker that failed to load ends without setting done: the wait ends
  // with it instead of running out the time-out.
  return handle->context->WaitFor(player::kDone, timeout) ? 1 : 0;
}

int Flash::Stop(unsigned long timeout) {
  // With nothing loaded, Stop succeeds at once.
  if (!player_) return 1;
  auto& ctx = *player_->context;
  ctx.stopping = true;
  ctx.Set(player::kStop);
  bool ended;
  {
    std::unique_lock lock(ctx.mutex);
    ended = ctx.changed.wait_for(lock, std::chrono::milliseconds(timeout), [&] { return ctx.workerEnded; });
  }
  ctx.Reset(player::kStop);
  // A worker that has not ended yet is joined by the handle's destructor, once
  // the last copy lets go; the context lives as long as the worker needs it.
  if (ended && player_.use_count() == 1) player_->worker.join();
  player_.reset();
  // The handle is dropped whether or not the worker ended, so this Flash can Load again; 0 tells
  // the caller the worker was still running.
  return ended ? 1 : 0;
}

int Flash::SetMovieSize(unsigned width, unsigned height, unsigned long timeout) {
  if (!player_ || width > Movie::kMaxSnapshotSide || height > Movie::kMaxSnapshotSide) return 0;
  auto& ctx = *player_->context;
  {
    std::lock_guard lock(ctx.mutex);
    if (ctx.workerEnded) return 0;
    // A zero side takes the screen size, 1920 wide or 1080 high.
    ctx.width = width ? width : player::ScreenWidth();
    ctx.height = height ? height : player::ScreenHeight();
  }
  return Request(ctx, player::kResize, timeout) ? 1 : 0;
}

int Flash::SetCursorPosition(unsigned x, unsigned y, unsigned long timeout) {
  if (!player_) return 0;
  auto& ctx = *player_->context;
  {
    std::lock_guard lock(ctx.mutex);
    // The cursor must lie inside the current size: at 800×600, x = 800 is refused.
    if (ctx.workerEnded || x >= ctx.width || y >= ctx.height) return 0;
    ctx.cursorX = x;
    ctx.cursorY = y;
  }
  return Request(ctx, player::kCursor, timeout) ? 1 : 0;
}

int Flash::MakeSnapshot(unsigned long timeout) const {
  if (!player_) return 0;
  {
    std::lock_guard lock(player_->context->mutex);
    if (player_->context->workerEnded) return 0;
  }
  return Request(*player_->context, player::kSnapshot, timeout) ? 1 : 0;
}

unsigned Flash::GetBitmapSize() const {
  if (!player_) return kNotLoaded;
  std::lock_guard lock(player_->context->mutex);
  if (player_->context->workerEnded) return kNotLoaded;
  // Four bytes per pixel: 800×600 needs 1,920,000 bytes.
  return player_->context->width * player_->context->height * 4;
}

int Flash::GetBitmap(unsigned char* destination) const {
  if (!player_ || !destination) return 0;
  auto& ctx = *player_->context;
  // A surface not (yet) of the movie size is not copied: the caller's buffer
  // is sized from GetBitmapSize.
  if (!ctx.renderer || ctx.renderer->Bytes() != GetBitmapSize()) return 0;
  return ctx.renderer->CopyBitmap(destination);
}

int Flash::GetPixelColor(unsigned x, unsigned y, Color* out) const {
  if (!player_ || !out) return 0;
  auto& ctx = *player_->context;
  {
    std::lock_guard lock(ctx.mutex);
    // Checked against the movie size under the lock; the renderer check after it refuses a surface
    // of another size.
    if (x >= ctx.width || y >= ctx.height) return 0;
  }
  if (!ctx.renderer || ctx.renderer->Bytes() != GetBitmapSize()) return 0;
  const uint8_t* p = ctx.renderer->PixelAddress(x, y);
  *out = Color(p[0], p[1], p[2], p[3]);
  return 1;
}

// Each size query gives kNotLoaded with no player or once the worker has ended, else the field
// read under the mutex.
#define MOVIEHOST_SIZE_QUERY(Name, field)                 \
  unsigned Flash::Name() const {                          \
    if (!player_) return kNotLoaded;                      \
    std::lock_guard lock(player_->context->mutex);        \
    if (player_->context->workerEnded) return kNotLoaded; \
    return player_->context->field;                       \
  }
MOVIEHOST_SIZE_QUERY(GetWidth, width)
MOVIEHOST_SIZE_QUERY(GetHeight, height)
MOVIEHOST_SIZE_QUERY(GetMinWidth, minWidth)
MOVIEHOST_SIZE_QUERY(GetMaxWidth, maxWidth)
MOVIEHOST_SIZE_QUERY(GetMinHeight, minHeight)
MOVIEHOST_SIZE_QUERY(GetMaxHeight, maxHeight)
#undef MOVIEHOST_SIZE_QUERY

int Flash::SetBackground(unsigned long colour) {
  // Keeps only the low 24 bits and stores them without sending a request or checking for an ended
  // worker.
  if (!player_) return 0;
  std::lock_guard lock(player_->context->mutex);
  player_->context->background = uint32_t(colour & 0xFFFFFF);
  return 1;
}

unsigned Flash::GetPlayerVersion() const {
  // The version is reported only while the worker is alive, going by GetBitmapSize's check for
  // that.
  if (!player_ || GetBitmapSize() == kNotLoaded) return kNotLoaded;
  return player_->context->playerVersion;
}

}  // namespace SWF
