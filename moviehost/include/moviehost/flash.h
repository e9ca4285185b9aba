// The off-screen Flash player: SWF::Flash plays one movie on a worker thread
// of its own and renders snapshots of it, at a size the caller chooses, into
// a top-down 32-bit bitmap (blue, green, red, alpha, alpha premultiplied);
// SWF::MakeSnapshot loads, snapshots and stops in one call; SWF::Save writes
// such a bitmap as PNG or JPEG.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ticks.h"

namespace SWF {

// Four channels in the byte order of the bitmaps.
struct Color {
  uint8_t blue = 0, green = 0, red = 0, alpha = 0;
  Color() = default;
  Color(uint8_t b, uint8_t g, uint8_t r, uint8_t a) : blue(b), green(g), red(r), alpha(a) {}
  bool operator==(const Color& o) const {
    return blue == o.blue && green == o.green && red == o.red && alpha == o.alpha;
  }
  bool operator!=(const Color& o) const { return !(*this == o); }
};

// Milliseconds.
extern const unsigned long DEFAULT_TIMEOUT;

// Results are 1 on success and 0 on failure; the size queries give
// 0xFFFFFFFF while no movie is loaded. Requests on one object are serial: one
// thread at a time. Copies share the player; the last copy to go stops it.
class Flash {
 public:
  Flash();
  // Movies play, at each snapshot, as far as this clock has moved since the
  // last (the system's clock by default); it must outlive every copy.
  explicit Flash(platform::TickCounter& ticks);
  ~Flash();
  Flash(const Flash&);
  Flash& operator=(const Flash&);

  // UTF-8 paths (the char forms), one wchar_t per character, or UTF-16.
  // Paths hold at most 259 characters. A load that fails or times out leaves
  // the object holding its player until Stop.
  int Load(const char* path, unsigned long timeout);
  int Load(unsigned char* path, unsigned long timeout);
  int Load(const wchar_t* path, unsigned long timeout);
  int Load(wchar_t* path, unsigned long timeout);
  int Load(const char16_t* path, unsigned long timeout);

  // 1 when there was no player or its worker ended within the time-out.
  int Stop(unsigned long timeout);
  // 0 for either size means the screen's. A side above
  // Movie::kMaxSnapshotSide (4096) is refused: a movie loads at its stage
  // size fitted within that bound, aspect kept.
  int SetMovieSize(unsigned width, unsigned height, unsigned long timeout);
  // y counts from the top; fails outside the movie.
  int SetCursorPosition(unsigned x, unsigned y, unsigned long timeout);
  // Draws the movie as far as it has played into the bitmap.
  int MakeSnapshot(unsigned long timeout) const;

  unsigned GetBitmapSize() const;  // width x height x 4
  int GetBitmap(unsigned char* destination) const;
  // 0, with `out` untouched, outside the movie.
  int GetPixelColor(unsigned x, unsigned y, Color* out) const;
  unsigned GetWidth() const;
  unsigned GetHeight() const;
  unsigned GetMinWidth() const;  // over the movie's frames, found at load
  unsigned GetMaxWidth() const;
  unsigned GetMinHeight() const;
  unsigned GetMaxHeight() const;
  // 0x00BBGGRR under later snapshots: 0 transparent, else opaque.
  int SetBackground(unsigned long colour);
  // The player's major version; 0xFFFFFFFF while nothing is loaded.
  unsigned GetPlayerVersion() const;

  struct Player;

 private:
  friend struct FlashAccess;
  int LoadInternal(const wchar_t* path, unsigned long timeout, unsigned playerVersion);
  platform::TickCounter* ticks_;
  std::shared_ptr<Player> player_;
};

// A new bitmap of the movie after `count` snapshots, at its own size (stored
// into the non-null size outputs) or at the given size; null on failure. Free
// it with FreeSnapshot.
unsigned char* MakeSnapshot(const wchar_t* path, unsigned long count, unsigned* width, unsigned* height,
                            unsigned long loadTimeout, unsigned long snapshotTimeout);
unsigned char* MakeSnapshot(const wchar_t* path, unsigned long count, unsigned width, unsigned height,
                            unsigned long loadTimeout, unsigned long snapshotTimeout);
void FreeSnapshot(unsigned char* bitmap);

// Writes width x height premultiplied pixels as the picture format of the
// MIME type ("image/png", "image/jpeg"); reports nothing, and writes nothing
// for an unknown type.
void Save(const char* path, unsigned char* pixels, const char* mimeType, unsigned width, unsigned height);
void Save(unsigned char* path, unsigned char* pixels, unsigned char* mimeType, unsigned width, unsigned height);
void Save(const wchar_t* path, unsigned char* pixels, const wchar_t* mimeType, unsigned width, unsigned height);
void Save(wchar_t* path, unsigned char* pixels, wchar_t* mimeType, unsigned width, unsigned height);

// The picture codecs need no start-up; these keep the results callers expect:
// 1 from the first launch, 0 while launched.
int LaunchGdiPlus();
void ShutdownGdiPlus();

}  // namespace SWF
