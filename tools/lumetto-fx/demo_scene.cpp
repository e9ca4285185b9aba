/*
 * Builds the demo room once as a 3-byte BGR picture with rows top-down. Each Render then paints
 * the moving figure over the room, adds a light ramp and per-pixel noise, and writes the result
 * bottom row first at the requested bpp. FigureCentre, Light and Phase all read the same
 * frame-index constants, so the printed phase stays in step with the picture. Backdrop is an
 * independent static BGRA picture that does not use the room.
 */
#include "demo_scene.h"

#include <algorithm>
#include <cmath>

namespace fx {
namespace {

struct Colour {
  int b, g, r;
};

// Timeline in frames (25 a second).
constexpr int kEnterStart = 60, kEnterEnd = 85, kLeaveStart = 110, kLeaveEnd = 140;
// The light ramps from 0 at frame 98 up to a gain of 14 at frame 108, and the same amount is added
// to every channel.
constexpr int kLightStart = 98, kLightEnd = 108, kLightGain = 14;

// Gives the figure's horizontal centre in picture pixels, where -1000 puts it fully off the
// picture. Frame 72 gives -40 + 12 x 200 / 25 = 56. While standing the centre is 160 with a small
// sway, and by frame 139 it reaches 160 + 29 x 210 / 30 = 363, beyond the 320-pixel width.
int FigureCentre(int index) {
  if (index < kEnterStart) return -1000;
  if (index < kEnterEnd) return -40 + (index - kEnterStart) * 200 / (kEnterEnd - kEnterStart);
  if (index < kLeaveStart) return 160 + int(4 * std::sin(index * 0.4));
  if (index < kLeaveEnd) return 160 + (index - kLeaveStart) * 210 / (kLeaveEnd - kLeaveStart);
  return -1000;
}

int Light(int index) {
  if (index < kLightStart) return 0;
  if (index >= kLightEnd) return kLightGain;
  // This is an integer ramp; for example, frame 103 gives 14 x 5 / 10 = 7.
  return kLightGain * (index - kLightStart) / (kLightEnd - kLightStart);
}

// The figure's colour at picture position (x, y) for a figure centred at cx,
// or nothing.
bool Figure(int x, int y, int cx, Colour& c) {
  const int dx = x - cx;
  if ((dx * dx + (y - 62) * (y - 62)) <= 18 * 18) {
    c = {150, 180, 225};  // head
    return true;
  }
  if (std::abs(dx) <= 28 && y >= 82 && y < 170) {
    c = {60, 60, 175};  // shirt
    return true;
  }
  // Excluding |dx| < 3 leaves a 5-pixel gap between the legs.
  if (std::abs(dx) <= 22 && y >= 170 && y < 232 && std::abs(dx) >= 3) {
    c = {110, 60, 40};  // trousers
    return true;
  }
  return false;
}

// An integer mixing hash, so the noise is deterministic and the same index renders the same frame
// on every run.
uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352d;
  v ^= v >> 15;
  v *= 0x846ca68b;
  v ^= v >> 16;
  return v;
}

}  // namespace

DemoScene::DemoScene(int bpp) : bpp_(bpp), room_(size_t(kWidth) * kHeight * 3) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Colour c;
      if (y >= 180) {  // floor tiles
        // Tiles are 32 x 16 pixels and alternate like a checkerboard below row 180.
        const bool dark = ((x / 32) + ((y - 180) / 16)) % 2;
        c = dark ? Colour{70, 95, 120} : Colour{110, 140, 165};
      } else if (x >= 210 && x < 290 && y >= 30 && y < 110) {  // window
        c = (x - 210) % 40 < 3 || (y - 30) % 40 < 3 ? Colour{200, 205, 210} : Colour{225, 200, 160};
      } else if (x >= 20 && x < 110 && y >= 60 && y < 180) {  // shelf of books
        const int book = (x - 20) / 9;
        // Each 9-pixel-wide book takes its colour from its index. For example, book 2 is {74, 118,
        // 172}.
        c = Colour{40 + book * 17 % 120, 60 + book * 29 % 110, 90 + book * 41 % 120};
        if ((y - 60) % 40 < 4) c = {50, 70, 90};
      } else {  // wall with a soft gradient and faint stripes
        const int shade = 150 + y / 6 + ((x / 12) % 2) * 6;
        c = {shade - 20, shade, shade + 12};
      }
      uint8_t* p = &room_[(size_t(y) * kWidth + x) * 3];
      // Clamping keeps derived colours in byte range. The wall's red, for instance, reaches at
      // most 150 + 29 + 6 + 12 = 197.
      p[0] = uint8_t(std::clamp(c.b, 0, 255));
      p[1] = uint8_t(std::clamp(c.g, 0, 255));
      p[2] = uint8_t(std::clamp(c.r, 0, 255));
    }
  }
}

void DemoScene::Render(int index, std::vector<uint8_t>& frame) const {
  frame.resize(size_t(kWidth) * kHeight * bpp_);
  const int cx = FigureCentre(index);
  const int light = Light(index);
  for (int y = 0; y < kHeight; ++y) {
    // Storage row 0 is the bottom of the picture.
    uint8_t* row = &frame[size_t(kHeight - 1 - y) * kWidth * bpp_];
    const uint8_t* room = &room_[size_t(y) * kWidth * 3];
    for (int x = 0; x < kWidth; ++x) {
      Colour c{room[3 * x], room[3 * x + 1], room[3 * x + 2]};
      // Figure overwrites c only for pixels inside the figure; elsewhere the room colour stays.
      Figure(x, y, cx, c);
      // The pixel offset is below 320 x 240 = 76800, which is less than the 1000003 stride. Every
      // frame and pixel pair therefore gets its own seed.
      const uint32_t noise = Hash(uint32_t(index * 1000003 + y * kWidth + x));
      uint8_t* p = row + size_t(x) * bpp_;
      const int v[3] = {c.b, c.g, c.r};
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = uint8_t(std::clamp(v[ch] + light + int((noise >> (8 * ch)) % 5) - 2, 0, 255));
      if (bpp_ == 4) p[3] = 255;
    }
  }
}

std::vector<uint8_t> DemoScene::Backdrop() {
  std::vector<uint8_t> picture(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &picture[(size_t(y) * kWidth + x) * 4];
      const bool sea = y > kHeight * 3 / 5;
      // Sky fills rows 0..144 (3/5 of 240) and sea the rest, with t rising toward 255 down each
      // band. For example, row 72 gives t = 72 x 255 / 144 = 127.
      const int t = sea ? (y - kHeight * 3 / 5) * 255 / (kHeight * 2 / 5) : y * 255 / (kHeight * 3 / 5);
      p[0] = uint8_t(sea ? 150 - t / 3 : 250 - t / 6);  // blue
      p[1] = uint8_t(sea ? 110 - t / 4 : 200 - t / 8);  // green
      p[2] = uint8_t(sea ? 30 : 140 + t / 3);           // red
      p[3] = 255;
    }
  return picture;
}

const char* DemoScene::Phase(int index) {
  if (index < kEnterStart) return "empty";
  if (index < kEnterEnd) return "walks in";
  // The standing phase is split at kLightStart, so the printed phase follows the light ramp.
  if (index < kLeaveStart) return index >= kLightStart ? "stands, light rises" : "stands";
  if (index < kLeaveEnd) return "walks out";
  return "empty";
}

}  // namespace fx
