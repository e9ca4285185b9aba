// What the benchmarks of the picture path share: webcam-like frames made up
// front, and the mixing filter's whole per-frame flow on them (correction,
// detection and mixing with a picture behind the person and soft edges of 3
// pixels inside and out), the reference the other per-frame costs are held to.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "motionfx/mixing_filter.h"
#include "platform/image_codec.h"
#include "platform/ticks.h"

namespace bench {

constexpr int kSceneFrames = 16;

// A textured still scene with a person-sized ellipse crossing it, slow
// lighting drift and sensor noise.
inline std::vector<std::vector<uint8_t>> WebcamScene(int w, int h, int bpp) {
  std::vector<std::vector<uint8_t>> frames(kSceneFrames, std::vector<uint8_t>(size_t(w) * h * bpp));
  uint32_t noise = 12345;
  for (int f = 0; f < kSceneFrames; ++f) {
    const double cx = w * (0.3 + 0.02 * f), cy = h * 0.5, rx = w * 0.12, ry = h * 0.4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &frames[size_t(f)][(size_t(y) * w + x) * bpp];
        const double dx = (x - cx) / rx, dy = (y - cy) / ry;
        const bool person = dx * dx + dy * dy < 1.0;
        for (int c = 0; c < 3; ++c) {
          noise = noise * 1664525u + 1013904223u;
          const int base = person ? 60 + 40 * c : 90 + int(60 * std::sin(x * 0.05 + c) * std::cos(y * 0.03));
          p[c] = uint8_t(std::clamp(base + f / 4 + int(noise >> 29) - 4, 0, 255));
        }
        if (bpp == 4) p[3] = 255;
      }
  }
  return frames;
}

// The mixing filter running on the scene, one frame per Step.
class MixingFlow {
 public:
  MixingFlow(int w, int h, int bpp)
      : frames_(WebcamScene(w, h, bpp)),
        picture_path_("/tmp/lumetto-bench-background-" + std::to_string(w) + ".png"),
        filter_(ticks_),
        frame_(frames_[0].size()) {
    // A 320 x 240 gradient picture, rescaled to the frame by the mixer.
    std::vector<uint8_t> picture(320 * 240 * 4);
    for (size_t i = 0; i < picture.size(); i += 4)
      picture[i] = uint8_t(i / 4 % 320), picture[i + 1] = uint8_t(i / 4 / 320), picture[i + 2] = 90,
      picture[i + 3] = 255;
    ok_ = platform::EncodeImageFile(platform::ImageFormat::Png, picture_path_, picture.data(), 320, 240, 320 * 4);
    filter_.SetFormat(w, h, bpp, LayerMixer::RowOrder::kTopDown);
    MixParams mix;
    for (size_t i = 0; i < picture_path_.size(); ++i) mix.backgroundImage[i] = char16_t(picture_path_[i]);
    mix.internalEdgeWidth = mix.externalEdgeWidth = 3;
    filter_.SetMixParams(&mix);
    filter_.Run();
  }
  ~MixingFlow() {
    filter_.Stop();
    std::remove(picture_path_.c_str());
  }
  MixingFlow(const MixingFlow&) = delete;
  MixingFlow& operator=(const MixingFlow&) = delete;

  // False when the background picture could not be written.
  bool Ready() const { return ok_; }
  // One frame: the sample copy the element makes, then the filter's work.
  const uint8_t* Step() {
    std::memcpy(frame_.data(), frames_[size_t(next_)].data(), frame_.size());
    filter_.ProcessSample(frame_.data(), frame_.size(), int64_t(3) * 10000000);
    next_ = (next_ + 1) % kSceneFrames;
    return frame_.data();
  }

 private:
  std::vector<std::vector<uint8_t>> frames_;
  std::string picture_path_;
  platform::SteppedTicks ticks_{1000, 40};
  MixingFilter filter_;
  std::vector<uint8_t> frame_;
  int next_ = 0;
  bool ok_ = false;
};

}  // namespace bench
