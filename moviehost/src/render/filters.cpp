#include "render/filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SWF::render {
namespace {

using format::Filter;

// A blur of `amount` stage pixels averages over a box that wide in device
// pixels, centred on each pixel: the pixels it covers whole count fully,
// the two it cuts at its ends by the part inside. A box of a pixel or less
// leaves the picture as it is.
struct Box {
  int full = 0;     // whole pixels on each side of the centre
  float edge = 0;   // the weight of the pixel past them on each side
  float width = 1;  // all weights together
  bool Blurs() const { return full > 0 || edge > 0; }
};

Box BoxOf(double amount, double scale) {
  const double w = std::min(amount * scale, 255.0);
  if (!std::isfinite(w) || w <= 1) return {};
  const double half = w / 2;
  Box b;
  b.full = int(std::floor(half - 0.5));
  b.edge = float(half - (b.full + 0.5));
  b.width = float(w);
  return b;
}

// One pass along a line of `count` pixels `step` bytes apart, outside of
// which all is transparent; `line` holds the copy of the line being read.
void BoxLine(uint8_t* p, int count, int step, const Box& box, std::vector<uint8_t>& line) {
  line.resize(size_t(count) * 4);
  for (int i = 0; i < count; ++i)
    for (int ch = 0; ch < 4; ++ch) line[size_t(i) * 4 + ch] = p[size_t(i) * step + ch];
  auto at = [&](int i, int ch) { return i >= 0 && i < count ? float(line[size_t(i) * 4 + ch]) : 0.0f; };
  const int n = box.full;
  for (int ch = 0; ch < 4; ++ch) {
    float sum = 0;
    for (int i = -n; i <= n; ++i) sum += at(i, ch);
    for (int i = 0; i < count; ++i) {
      const float v = (sum + box.edge * (at(i - n - 1, ch) + at(i + n + 1, ch))) / box.width;
      p[size_t(i) * step + ch] = uint8_t(std::min(v + 0.5f, 255.0f));
      sum += at(i + n + 1, ch) - at(i - n, ch);
    }
  }
}

void Blur(uint8_t* px, int w, int h, int stride, const Filter& f, double scale) {
  const Box bx = BoxOf(f.blurX, scale), by = BoxOf(f.blurY, scale);
  std::vector<uint8_t> line;
  for (unsigned pass = 0; pass < std::min(f.passes, 15u); ++pass) {
    if (bx.Blurs())
      for (int y = 0; y < h; ++y) BoxLine(px + size_t(y) * stride, w, 4, bx, line);
    if (by.Blurs())
      for (int x = 0; x < w; ++x) BoxLine(px + size_t(x) * 4, h, stride, by, line);
  }
}

uint8_t Clamp(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// The matrix works on straight colours: each pixel is taken out of its
// premultiplied form and put back.
void ColorMatrix(uint8_t* px, int w, int h, int stride, const Filter& f) {
  const float* m = f.matrix;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = px + size_t(y) * stride;
    for (int x = 0; x < w; ++x) {
      uint8_t* p = row + size_t(x) * 4;
      const float a = p[3];
      const float un = a > 0 ? 255.0f / a : 0;
      const float r = p[2] * un, g = p[1] * un, b = p[0] * un;
      const uint8_t nr = Clamp(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
      const uint8_t ng = Clamp(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
      const uint8_t nb = Clamp(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
      const uint8_t na = Clamp(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
      p[3] = na;
      p[2] = uint8_t((nr * na + 127) / 255);
      p[1] = uint8_t((ng * na + 127) / 255);
      p[0] = uint8_t((nb * na + 127) / 255);
    }
  }
}

}  // namespace

double FilterReach(const format::FilterList& filters, double scale) {
  double reach = 0;
  for (const Filter& f : filters)
    if (f.kind == Filter::Kind::Blur)
      reach += std::min(f.passes, 15u) * (BoxOf(std::max(f.blurX, f.blurY), scale).full + 1);
  return reach;
}

void ApplyFilters(uint8_t* pixels, int width, int height, int stride, const format::FilterList& filters, double scale) {
  for (const Filter& f : filters) {
    if (f.kind == Filter::Kind::Blur) Blur(pixels, width, height, stride, f, scale);
    if (f.kind == Filter::Kind::ColorMatrix) ColorMatrix(pixels, width, height, stride, f);
  }
}

}  // namespace SWF::render
