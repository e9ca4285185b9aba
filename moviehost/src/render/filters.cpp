#include "render/filters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SWF::render {
namespace {

using format::Filter;

// The box a blur of `amount` stage pixels averages over, in device pixels;
// amounts below two pixels leave the picture as it is.
int BoxWidth(double amount, double scale) {
  const double w = amount * scale;
  return std::isfinite(w) && w >= 2 ? int(std::min(w, 255.0)) : 1;
}

// One pass of a box average along a line of `count` pixels `step` bytes
// apart; `line` holds the copy of the line being read.
void BoxLine(uint8_t* p, int count, int step, int box, std::vector<uint8_t>& line) {
  line.resize(size_t(count) * 4);
  for (int i = 0; i < count; ++i)
    for (int ch = 0; ch < 4; ++ch) line[size_t(i) * 4 + ch] = p[size_t(i) * step + ch];
  const int before = (box - 1) / 2, after = box - 1 - before;
  for (int ch = 0; ch < 4; ++ch) {
    uint32_t sum = 0;
    for (int i = -before; i <= after; ++i)
      if (i >= 0 && i < count) sum += line[size_t(i) * 4 + ch];
    for (int i = 0; i < count; ++i) {
      p[size_t(i) * step + ch] = uint8_t((sum + uint32_t(box) / 2) / uint32_t(box));
      const int out = i - before, in = i + after + 1;
      if (out >= 0) sum -= line[size_t(out) * 4 + ch];
      if (in < count) sum += line[size_t(in) * 4 + ch];
    }
  }
}

void Blur(uint8_t* px, int w, int h, int stride, const Filter& f, double scale) {
  const int bx = BoxWidth(f.blurX, scale), by = BoxWidth(f.blurY, scale);
  std::vector<uint8_t> line;
  for (unsigned pass = 0; pass < std::min(f.passes, 15u); ++pass) {
    if (bx > 1)
      for (int y = 0; y < h; ++y) BoxLine(px + size_t(y) * stride, w, 4, bx, line);
    if (by > 1)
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
      reach += std::min(f.passes, 15u) * (BoxWidth(std::max(f.blurX, f.blurY), scale) / 2);
  return reach;
}

void ApplyFilters(uint8_t* pixels, int width, int height, int stride, const format::FilterList& filters, double scale) {
  for (const Filter& f : filters) {
    if (f.kind == Filter::Kind::Blur) Blur(pixels, width, height, stride, f, scale);
    if (f.kind == Filter::Kind::ColorMatrix) ColorMatrix(pixels, width, height, stride, f);
  }
}

}  // namespace SWF::render
