#include "engine/bitmap_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "format/limits.h"
#include "platform/image_codec.h"

namespace SWF::engine {
namespace {

using format::BitmapTag;

// The player refuses a picture this large and shows the movie without it.
bool TooLarge(int64_t width, int64_t height) { return width * height > format::kMaxBitmapPixels; }

bool Uncompress(std::span<const uint8_t> in, std::vector<uint8_t>& out, size_t size) {
  out.assign(size, 0);
  uLongf got = uLongf(size);
  const int r = uncompress(out.data(), &got, in.data(), uLong(in.size()));
  // A short or over-long stream keeps what it gave; the rest stays zero.
  return r == Z_OK || r == Z_BUF_ERROR || (r == Z_DATA_ERROR && got > 0);
}

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

uint32_t Premultiply(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return Pack(a, (r * a + 127) / 255, (g * a + 127) / 255, (b * a + 127) / 255);
}

// Removes the EOI+SOI pairs some writers put before the frame header, which
// standard decoders take for the end of the picture, and ends the stream with
// an EOI when it lacks one.
std::vector<uint8_t> CleanJpeg(std::span<const uint8_t> data) {
  std::vector<uint8_t> out;
  out.reserve(data.size() + 2);
  size_t i = 0;
  while (i + 4 <= data.size() && data[i] == 0xFF && data[i + 1] == 0xD9 && data[i + 2] == 0xFF && data[i + 3] == 0xD8)
    i += 4;
  // Walk the markers up to the start of scan, dropping EOI+SOI pairs.
  while (i < data.size()) {
    if (i + 4 <= data.size() && data[i] == 0xFF && data[i + 1] == 0xD9 && data[i + 2] == 0xFF && data[i + 3] == 0xD8 &&
        !out.empty()) {
      i += 4;
      continue;
    }
    if (i + 2 > data.size() || data[i] != 0xFF) break;
    const uint8_t marker = data[i + 1];
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      out.insert(out.end(), data.begin() + i, data.begin() + i + 2);
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA || i + 4 > data.size()) break;
    const size_t length = size_t(data[i + 2]) << 8 | data[i + 3];
    if (i + 2 + length > data.size()) break;
    out.insert(out.end(), data.begin() + i, data.begin() + i + 2 + length);
    i += 2 + length;
  }
  out.insert(out.end(), data.begin() + std::min(i, data.size()), data.end());
  if (out.size() < 2 || out[out.size() - 2] != 0xFF || out.back() != 0xD9) {
    out.push_back(0xFF);
    out.push_back(0xD9);
  }
  return out;
}

uint32_t Big32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The largest size any frame header in the stream claims, in pixels; 0 when
// there is none. Every FFCx marker counts wherever it stands: entropy-coded
// data stuffs its FF bytes, so only real markers match, and a decoder that
// fails on a second frame header has allocated for the first.
int64_t ClaimedJpegPixels(std::span<const uint8_t> data) {
  int64_t most = 0;
  for (size_t i = 0; i + 9 <= data.size(); ++i) {
    if (data[i] != 0xFF) continue;
    const uint8_t m = data[i + 1];
    if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
    // length (2), precision (1), height (2), width (2)
    const int64_t height = int64_t(data[i + 5]) << 8 | data[i + 6], width = int64_t(data[i + 7]) << 8 | data[i + 8];
    most = std::max(most, width * height);
  }
  return most;
}

// A PNG's size from its first chunk, which must be the header; 0 without one.
int64_t ClaimedPngPixels(std::span<const uint8_t> data) {
  if (data.size() < 24 || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return 0;
  return int64_t(Big32(data.data() + 16)) * Big32(data.data() + 20);
}

std::optional<Bitmap> DecodeEncoded(const BitmapTag& tag, std::span<const uint8_t> tables, LoadBudget& budget) {
  std::vector<uint8_t> bytes;
  if (tag.needsTables && tables.size() >= 4) {
    // Tables without their EOI, then the picture without its SOI.
    bytes.assign(tables.begin(), tables.end() - 2);
    if (tag.image.size() >= 2) bytes.insert(bytes.end(), tag.image.begin() + 2, tag.image.end());
  } else {
    bytes.assign(tag.image.begin(), tag.image.end());
  }
  const bool png = bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P';
  if (!png) bytes = CleanJpeg(bytes);
  // A picture that claims no size cannot decode; one that claims too much is
  // left out before the decoder allocates for it.
  const int64_t claimed = png ? ClaimedPngPixels(bytes) : ClaimedJpegPixels(bytes);
  if (claimed <= 0 || claimed > format::kMaxBitmapPixels) return std::nullopt;
  budget.AddBitmapPixels(claimed);
  platform::Image image;
  if (!platform::DecodeImage(bytes, image)) return std::nullopt;
  if (int64_t(image.width) * image.height > claimed) return std::nullopt;
  Bitmap out;
  out.width = image.width;
  out.height = image.height;
  const size_t count = size_t(image.width) * size_t(image.height);
  out.pixels.resize(count);
  std::vector<uint8_t> alpha;
  const bool hasAlpha = !tag.alpha.empty() && Uncompress(tag.alpha, alpha, count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &image.pixels[i * 4];
    uint32_t a = p[3];
    if (hasAlpha) {
      // A separate alpha plane: colours are stored premultiplied already; some
      // writers break that, so each channel is held at or below alpha.
      a = alpha[i];
      out.pixels[i] = Pack(a, std::min<uint32_t>(p[2], a), std::min<uint32_t>(p[1], a), std::min<uint32_t>(p[0], a));
    } else {
      out.pixels[i] = Premultiply(a, p[2], p[1], p[0]);
    }
  }
  return out;
}

std::optional<Bitmap> DecodeLossless(const BitmapTag& tag, LoadBudget& budget) {
  const int w = tag.width, h = tag.height;
  if (w == 0 || h == 0) return std::nullopt;
  if (TooLarge(w, h)) return std::nullopt;
  budget.AddBitmapPixels(int64_t(w) * h);
  Bitmap out;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * h);
  std::vector<uint8_t> data;
  if (tag.format == 3) {
    const size_t entry = tag.withAlpha ? 4 : 3;
    const size_t stride = (size_t(w) + 3) & ~size_t(3);
    if (!Uncompress(tag.image, data, tag.colors * entry + stride * h)) return std::nullopt;
    std::vector<uint32_t> palette(256, tag.withAlpha ? 0 : Pack(255, 0, 0, 0));
    for (size_t c = 0; c < tag.colors; ++c) {
      const uint8_t* e = &data[c * entry];
      palette[c] = tag.withAlpha ? Premultiply(e[3], e[0], e[1], e[2]) : Pack(255, e[0], e[1], e[2]);
    }
    const uint8_t* index = data.data() + tag.colors * entry;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out.pixels[size_t(y) * w + x] = palette[index[size_t(y) * stride + x]];
  } else if (tag.format == 4) {
    const size_t stride = (size_t(w) * 2 + 3) & ~size_t(3);
    if (!Uncompress(tag.image, data, stride * h)) return std::nullopt;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t v = uint32_t(data[y * stride + 2 * x]) << 8 | data[y * stride + 2 * x + 1];
        const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        out.pixels[size_t(y) * w + x] = Pack(255, r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
      }
  } else if (tag.format == 5) {
    if (!Uncompress(tag.image, data, size_t(w) * h * 4)) return std::nullopt;
    for (size_t i = 0; i < out.pixels.size(); ++i) {
      const uint8_t* p = &data[i * 4];
      // Lossless2 pixels are premultiplied already.
      out.pixels[i] = tag.withAlpha ? Pack(p[0], p[1], p[2], p[3]) : Pack(255, p[1], p[2], p[3]);
    }
  } else {
    return std::nullopt;
  }
  return out;
}

}  // namespace

std::optional<Bitmap> DecodeBitmap(const BitmapTag& tag, std::span<const uint8_t> tables, LoadBudget& budget) {
  return tag.kind == BitmapTag::Kind::Lossless ? DecodeLossless(tag, budget) : DecodeEncoded(tag, tables, budget);
}

}  // namespace SWF::engine
