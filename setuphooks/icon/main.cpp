// lumetto-icon OUT_DIR: writes the application icon as OUT_DIR/lumetto.ico
// (PNG pictures inside an ICO container, one per size).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "icon_art.h"

namespace {

// One PNG is drawn and encoded for each of these sizes, in this order.
constexpr int kSizes[] = {16, 32, 48, 256};

// ICO fields are little-endian: low byte first.
void PutLe16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

// The icon directory (6 bytes), one 16-byte entry per picture, then the pictures.
std::vector<uint8_t> PackIco(const std::vector<std::pair<int, std::vector<uint8_t>>>& pngs) {
  std::vector<uint8_t> ico;
  PutLe16(ico, 0);  // reserved
  PutLe16(ico, 1);  // icon, not cursor
  PutLe16(ico, uint32_t(pngs.size()));
  // The first picture starts after the 6-byte directory and 16 bytes per entry: 70 bytes for four
  // sizes.
  uint32_t offset = uint32_t(6 + 16 * pngs.size());
  for (const auto& [size, png] : pngs) {
    // Width and height are single bytes, so 256 is written as 0.
    ico.push_back(uint8_t(size >= 256 ? 0 : size));  // 0 stands for 256
    ico.push_back(uint8_t(size >= 256 ? 0 : size));
    ico.push_back(0);  // no palette
    ico.push_back(0);  // reserved
    PutLe16(ico, 1);   // colour planes
    PutLe16(ico, 32);  // bits per pixel
    PutLe32(ico, uint32_t(png.size()));
    PutLe32(ico, offset);
    // Each entry points to its picture's offset because the pictures below are appended in the
    // same order.
    offset += uint32_t(png.size());
  }
  for (const auto& entry : pngs) ico.insert(ico.end(), entry.second.begin(), entry.second.end());
  return ico;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  // A failure to create the folder is ignored here and shows up instead as a failed write.
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  // Checked after close, so a failure while flushing also gives false.
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: lumetto-icon OUT_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out_dir = argv[1];
  std::vector<std::pair<int, std::vector<uint8_t>>> pngs;
  for (int size : kSizes) {
    const platform::Image image = DrawIcon(size);
    std::vector<uint8_t> png;
    std::string error;
    // The row stride is size × 4 because each pixel takes 4 bytes.
    if (!platform::EncodeImage(platform::ImageFormat::Png, image.pixels.data(), size, size, size_t(size) * 4, png,
                               &error)) {
      std::fprintf(stderr, "lumetto-icon: %s\n", error.c_str());
      return 1;
    }
    pngs.emplace_back(size, std::move(png));
  }
  if (!WriteFile(out_dir / "lumetto.ico", PackIco(pngs))) {
    std::fprintf(stderr, "lumetto-icon: cannot write %s\n", (out_dir / "lumetto.ico").c_str());
    return 1;
  }
  return 0;
}
