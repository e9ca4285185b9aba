// The icon built for installation: an ICO container whose directory matches
// the PNG pictures inside it, and the icon theme's PNGs of the same sizes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image_codec.h"

namespace {

// Reads an unsigned little-endian value of `bytes` bytes starting at `at`, from the last byte
// down: bytes {0x10, 0x02} give 0x0210. at() throws past the end, so a truncated file fails the
// test.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + size_t(i));
  return v;
}

std::vector<uint8_t> Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Icon, IcoDirectoryMatchesItsPictures) {
  const auto ico = Read(std::filesystem::path(ICON_DIR) / "lumetto.ico");
  // The ICO header: a zero reserved word, type 1 for an icon, then the number of 16-byte directory
  // entries.
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Le(ico, 0, 2), 0u);
  EXPECT_EQ(Le(ico, 2, 2), 1u);
  const uint32_t count = Le(ico, 4, 2);
  ASSERT_GE(count, 1u);

  bool has_256 = false;
  for (uint32_t i = 0; i < count; ++i) {
    // Entries follow the 6-byte header; a width byte of 0 stands for 256.
    const size_t entry = 6 + 16 * size_t(i);
    const int size = ico.at(entry) ? ico.at(entry) : 256;
    // Pictures must be square with 32 bits per pixel, and each entry's length and offset must stay
    // inside the file before that slice is decoded.
    EXPECT_EQ(ico.at(entry + 1), ico.at(entry));
    EXPECT_EQ(Le(ico, entry + 6, 2), 32u);
    const size_t length = Le(ico, entry + 8, 4), offset = Le(ico, entry + 12, 4);
    ASSERT_LE(offset + length, ico.size());

    platform::Image picture;
    ASSERT_TRUE(platform::DecodeImage(std::span(ico).subspan(offset, length), picture)) << size;
    EXPECT_EQ(picture.width, size);
    EXPECT_EQ(picture.height, size);
    // Transparent corners, an opaque middle.
    EXPECT_EQ(picture.pixels[3], 0) << size;
    // Alpha of the centre pixel at four bytes per pixel: for size 16 the index is (8*16+8)*4+3 =
    // 547.
    EXPECT_EQ(picture.pixels[(size_t(size / 2) * size_t(size) + size_t(size / 2)) * 4 + 3], 255) << size;

    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    platform::Image themed;
    // The theme's PNG of the same size must decode to identical RGBA bytes, so the ICO and the
    // theme cannot drift apart.
    ASSERT_TRUE(platform::DecodeImageFile(std::string(HICOLOR_DIR) + "/" + dim + "/apps/lumetto.png", themed));
    EXPECT_EQ(themed.pixels, picture.pixels) << size;
    has_256 |= size == 256;
  }
  // At least one entry must be the 256 size.
  EXPECT_TRUE(has_256);
}

}  // namespace
