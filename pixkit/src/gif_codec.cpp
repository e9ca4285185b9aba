/*
 * Decodes the first picture of a GIF, read through the library's callback reader, into a
 * screen-sized BGRA image. Input feeds the library from memory, and Closer closes the decoder on
 * every return path. Extensions before the picture are skipped, and any transparent index they
 * carry is noted. PaintImage then places the frame's rows at the frame's offset on the screen;
 * pixels outside the frame and transparent ones stay zero. Any decoder error ends with the
 * damaged-picture message.
 */
#include "gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace APP_GUI::detail {
namespace {

struct Input {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

int ReadInput(GifFileType* gif, GifByteType* out, int wanted) {
  auto* in = static_cast<Input*>(gif->UserData);
  // Hands over at most the bytes left, so a read past the end returns fewer than asked; a negative
  // request reads nothing.
  const size_t n = std::min(size_t(std::max(wanted, 0)), in->bytes.size() - in->at);
  std::memcpy(out, in->bytes.data() + in->at, n);
  in->at += n;
  return int(n);
}

struct Closer {
  GifFileType* gif;
  ~Closer() {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};

// Reads past one extension, noting a transparent colour index from a
// graphic control block.
bool SkipExtension(GifFileType* gif, int& transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  // block[0] is the block's length and bit 0 of block[1] is the transparency flag; the index is
  // the fourth data byte.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
  // Every sub-block must be read before the next record can be reached.
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

// Paints the image's rows (interlaced ones in their four passes) onto the screen.
bool PaintImage(GifFileType* gif, int transparent, platform::Image& out) {
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map || d.Width <= 0 || d.Height <= 0) return false;
  std::vector<GifPixelType> line(size_t(d.Width));
  // Interlaced rows arrive as every 8th row from 0, every 8th from 4, every 4th from 2, and then
  // every 2nd from 1.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = d.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = d.Interlace ? kStart[pass] : 0; y < d.Height; y += d.Interlace ? kStep[pass] : 1) {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
      const long row = long(d.Top) + y;
      // Rows and columns past the screen are still read but not painted, so the decoder stays in
      // step with the data.
      if (row >= out.height) continue;
      uint8_t* dst = out.pixels.data() + size_t(row) * out.width * 4;
      const int last = std::min<long>(d.Width, long(out.width) - d.Left);
      for (int x = 0; x < last; ++x) {
        const int index = line[x];
        // A transparent index, or one past the colour map, leaves the pixel as it was.
        if (index == transparent || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        uint8_t* p = dst + size_t(d.Left + x) * 4;
        p[0] = c.Blue, p[1] = c.Green, p[2] = c.Red, p[3] = 255;
      }
    }
  }
  return true;
}

}  // namespace

bool IsGif(std::span<const uint8_t> bytes) {
  return bytes.size() >= 6 &&
         (std::memcmp(bytes.data(), "GIF87a", 6) == 0 || std::memcmp(bytes.data(), "GIF89a", 6) == 0);
}

bool DecodeGif(std::span<const uint8_t> bytes, platform::Image& out, std::string& error) {
  Input input{bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&input, ReadInput, &code);
  if (!gif) {
    error = "not a GIF picture";
    return false;
  }
  Closer closer{gif};
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || int64_t(gif->SWidth) * gif->SHeight > platform::kMaxImagePixels) {
    error = "GIF picture of no size or too large";
    return false;
  }
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!SkipExtension(gif, transparent)) break;
      continue;
    }
    // Other record types are passed over; the first image record either succeeds or ends the loop.
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) break;
    platform::Image image;
    image.width = gif->SWidth;
    image.height = gif->SHeight;
    image.pixels.assign(size_t(image.width) * image.height * 4, 0);
    if (!PaintImage(gif, transparent, image)) break;
    out = std::move(image);
    return true;
  }
  error = "damaged GIF picture";
  return false;
}

}  // namespace APP_GUI::detail
