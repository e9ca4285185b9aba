// lumetto-art: draws the pictures of the resource libraries and the desktop
// icon at build time.
//
//   lumetto-art --out DIR --hicolor DIR [--sheet FILE]
//
// --out receives one file per resource, named for lres-build to pack:
// png/<number>.png, icon/<number>-<edge>.png and cursor/<number>.cur (the
// hot spot's x and y, 16-bit little-endian, then the PNG). --hicolor
// receives the icon theme's <n>x<n>/apps/lumetto.png; --sheet a contact
// sheet of everything.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "families.h"
#include "icon_art.h"
#include "platform/image_codec.h"

namespace fs = std::filesystem;

namespace {

constexpr int kThemeEdges[] = {16, 22, 24, 32, 48, 64, 128, 256};

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

bool Write(const fs::path& path, const std::vector<uint8_t>& prefix, const art::Surface& surface) {
  std::vector<uint8_t> bytes = prefix;
  if (cairo_surface_write_to_png_stream(surface.get(), Append, &bytes) != CAIRO_STATUS_SUCCESS) return false;
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  return bool(out);
}

fs::path FileOf(const fs::path& dir, const art::Picture& picture) {
  const std::string number = std::to_string(picture.number);
  switch (picture.kind) {
    case art::Kind::Icon: return dir / "icon" / (number + "-" + std::to_string(picture.variant) + ".png");
    case art::Kind::Cursor: return dir / "cursor" / (number + ".cur");
    case art::Kind::Png: break;
  }
  return dir / "png" / (number + ".png");
}

std::vector<uint8_t> HotSpot(const art::Picture& picture) {
  if (picture.kind != art::Kind::Cursor) return {};
  return {uint8_t(picture.hot_x), uint8_t(picture.hot_x >> 8), uint8_t(picture.hot_y), uint8_t(picture.hot_y >> 8)};
}

// Draws everything and writes it where the options say; the exit status.
int Run(std::map<std::string, std::string>& options) {
  const fs::path out = options["--out"], hicolor = options["--hicolor"];
  const std::vector<art::Picture> pictures = art::AllPictures();
  for (const art::Picture& picture : pictures) {
    if (!Write(FileOf(out, picture), HotSpot(picture), picture.surface)) {
      std::fprintf(stderr, "lumetto-art: cannot write %s\n", FileOf(out, picture).c_str());
      return 1;
    }
  }
  for (int edge : kThemeEdges) {
    const fs::path path = hicolor / (std::to_string(edge) + "x" + std::to_string(edge)) / "apps" / "lumetto.png";
    // Straight from the icon drawing, pixel for pixel like the installed ICO.
    const platform::Image icon = DrawIcon(edge);
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (!platform::EncodeImageFile(platform::ImageFormat::Png, path.string(), icon.pixels.data(), edge, edge,
                                   size_t(edge) * 4)) {
      std::fprintf(stderr, "lumetto-art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (options.count("--sheet") && !Write(options["--sheet"], {}, art::ContactSheet(pictures))) {
    std::fprintf(stderr, "lumetto-art: cannot write %s\n", options["--sheet"].c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i + 1 < argc; i += 2) options[argv[i]] = argv[i + 1];
  if (argc % 2 == 0 || !options.count("--out") || !options.count("--hicolor")) {
    std::fputs("usage: lumetto-art --out DIR --hicolor DIR [--sheet FILE]\n", stderr);
    return 2;
  }
  const int status = Run(options);
  // cairo's font caches and the font configuration behind them, freed so
  // that leak checkers see a clean exit.
  cairo_debug_reset_static_data();
  FcFini();
  return status;
}
