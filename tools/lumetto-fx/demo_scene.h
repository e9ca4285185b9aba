// The built-in demo scene: a textured still room, a figure that walks in,
// stands while the light brightens, and walks out; with a little sensor noise.
// Frames come out in storage order: row 0 first in memory is the bottom row.
#pragma once

#include <cstdint>
#include <vector>

namespace fx {

class DemoScene {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  static constexpr int kFrames = 150;
  static constexpr int kIntervalMs = 40;

  explicit DemoScene(int bpp);
  void Render(int index, std::vector<uint8_t>& frame) const;
  // What the figure is doing in a frame, for the printed figures.
  static const char* Phase(int index);
  // A picture to put behind the figure: sky over sea, BGRA top-down.
  static std::vector<uint8_t> Backdrop();

 private:
  int bpp_;
  std::vector<uint8_t> room_;  // 3 bytes a pixel, picture rows top-down
};

}  // namespace fx
