// The application's icon (102: windows and tray; 103: the About window's
// large icon) at the edges the desktop asks for, from the one icon drawing.
#include <cstring>

#include "families.h"
#include "icon_art.h"

namespace art {

Surface IconSurface(int edge) {
  const platform::Image image = DrawIcon(edge);
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, edge, edge));
  cairo_surface_flush(surface.get());
  uint8_t* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < edge; ++y) {
    for (int x = 0; x < edge; ++x) {
      const uint8_t* in = &image.pixels[(size_t(y) * size_t(edge) + size_t(x)) * 4];
      // cairo keeps premultiplied native-endian ARGB words.
      const uint32_t a = in[3];
      const uint32_t word = a << 24 | (in[2] * a / 255) << 16 | (in[1] * a / 255) << 8 | (in[0] * a / 255);
      std::memcpy(data + size_t(y) * size_t(stride) + size_t(x) * 4, &word, 4);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

void AddIcons(std::vector<Picture>& out) {
  for (uint32_t number : {102u, 103u})
    for (int edge : {16, 20, 24, 32, 40, 48, 64, 128, 256})
      out.push_back({Kind::Icon, number, uint16_t(edge), IconSurface(edge)});
}

}  // namespace art
