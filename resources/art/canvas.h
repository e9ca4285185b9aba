// What every family of pictures draws with: the pictures the art tool hands
// out, cairo surfaces that free themselves, the palette and a few shapes.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace art {

inline constexpr double kPi = std::numbers::pi;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// The resource kinds the art fills; their names are the resource library's.
enum class Kind { Png, Icon, Cursor };
const char* KindName(Kind kind);

struct Picture {
  Kind kind = Kind::Png;
  uint32_t number = 0;
  uint16_t variant = 0;  // icons: the edge in pixels
  Surface surface;
  int hot_x = 0, hot_y = 0;  // cursors
};

// Visual states of the skinned controls, in the numbers the windows use.
enum State { kNormal = 0, kPressed = 1, kFocused = 2, kDisabled = 3, kAlternate = 4 };
inline constexpr int kStates = 5;

// A control's picture for a state: state 0 is the control's own number, the
// other states lie 1000 apart above it. A two-position control's "on"
// pictures are numbered from the number after its "off" ones.
constexpr uint32_t StateNumber(uint32_t number, int state) { return number + 1000u * uint32_t(state); }

// The palette: slate surfaces, a green-to-teal accent taken from the
// application icon, coral for closing, lemon for focus (the title's colour).
namespace colour {
inline constexpr uint32_t kEdge = 0x0A0D12;
inline constexpr uint32_t kBodyTop = 0x2B3443, kBodyBottom = 0x161B23;
inline constexpr uint32_t kPaneTop = 0x222A36, kPaneBottom = 0x12161D;
inline constexpr uint32_t kWell = 0x07090C;
inline constexpr uint32_t kFaceTop = 0x3B4659, kFaceBottom = 0x283040;
inline constexpr uint32_t kAccentTop = 0x46C873, kAccentBottom = 0x14857A;
inline constexpr uint32_t kCoralTop = 0xF2766B, kCoralBottom = 0xC9413D;
inline constexpr uint32_t kLemon = 0xF3F44A;
inline constexpr uint32_t kText = 0xE8ECF2, kMuted = 0x7D889B, kDim = 0x545D6C;
}  // namespace colour

// A new transparent picture, painted by paint.
Surface Draw(int width, int height, const std::function<void(cairo_t*)>& paint);
int Width(const Surface& surface);
int Height(const Surface& surface);

// rgb lightened (factor above 1) or darkened (below 1), or moved towards grey.
uint32_t Shade(uint32_t rgb, double factor);
uint32_t Greyed(uint32_t rgb, double amount);

void SetColour(cairo_t* cr, uint32_t rgb, double alpha = 1);
// Sets a vertical gradient from top (at y0) to bottom (at y1) as the source.
void SetVertical(cairo_t* cr, double y0, uint32_t top, double y1, uint32_t bottom);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Text centred on (x, y) in the sans face of the build machine.
void CentredText(cairo_t* cr, const char* text, double x, double y, double size, bool bold);

// The face of a button-like control in a state: its gradient, rim and glyph
// colours, and whether it shows the focus ring. on picks the accent face.
struct Look {
  uint32_t top, bottom, glyph;
  double rim_alpha;  // the light line along the upper edge
  bool ring;
  bool sunk;  // pressed: the gradient turns over
};
Look LookOf(int state, bool on);
Look CoralLook(int state);
// Fills the current path with the look's face (the path is kept).
void FillFace(cairo_t* cr, const Look& look, double y0, double y1);
// Strokes the focus ring inside the current path (the path is kept).
void StrokeRing(cairo_t* cr, const Look& look);

// Adds the five state pictures of a control, numbered by StateNumber.
void AddStates(std::vector<Picture>& out, uint32_t number, int width, int height,
               const std::function<void(cairo_t*, int)>& paint);

}  // namespace art
