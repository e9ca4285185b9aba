// A font installed on the system, as device text shows it: found through
// fontconfig by family and style, glyphs hinted by the font's own TrueType
// instructions in the classic way (crisp stems on whole pixels, advances of
// whole pixels), curves flattened finely before their coverage is taken.
// Device text is drawn at whole pixel sizes and never stretched: a size is a
// pixel height from 1 to kMaxPixels.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SWF::engine {

class DeviceFont {
 public:
  static constexpr int kMaxPixels = 255;

  // The installed font fontconfig gives for the family and style, opened
  // once for the process. Null when none can be opened.
  static std::shared_ptr<DeviceFont> Find(const std::string& family, bool bold, bool italic);

  ~DeviceFont();
  DeviceFont(const DeviceFont&) = delete;
  DeviceFont& operator=(const DeviceFont&) = delete;

  static int Pixels(double size);  // a size in pixels as the font is hinted for it

  // Unhinted vertical metrics in pixels at a size.
  double Ascent(int pixels) const { return ascent_ * pixels; }
  double Descent(int pixels) const { return descent_ * pixels; }

  // One glyph at a size: its coverage (rows of `stride` bytes, 0..255) with
  // the offset of its top-left pixel from the pen on the baseline, and its
  // hinted advance in whole pixels.
  struct Glyph {
    int left = 0, top = 0, width = 0, height = 0, stride = 0;
    std::vector<uint8_t> coverage;
    int advance = 0;
  };
  std::shared_ptr<const Glyph> Get(uint32_t ch, int pixels);
  int Advance(uint32_t ch, int pixels) { return Get(ch, pixels)->advance; }

 private:
  struct Face;
  explicit DeviceFont(std::unique_ptr<Face> face);
  std::shared_ptr<const Glyph> Make(uint32_t ch, int pixels);

  std::unique_ptr<Face> face_;
  double ascent_ = 0.9, descent_ = 0.2;  // per pixel of size
  static constexpr size_t kCacheBytes = 4 << 20;
  std::map<std::pair<int, uint32_t>, std::shared_ptr<const Glyph>> glyphs_;
  size_t cached_ = 0;
};

}  // namespace SWF::engine
