/*
 * Tests the pixkit Bitmap functions against real files in a temporary folder. They cover saving an
 * ARGB bitmap as PNG, BMP or JPEG and loading it back, and refusing unsupported formats and bad
 * input without leaving a file. They also cover naming formats with GetType, decoding hand-built
 * BMP files of each uncompressed depth, refusing broken ones, cloning and clipping, setting DPI,
 * and starting and stopping the codec. Picture supplies one fixed 5 x 3 source, Bytes and Pixels
 * turn bitmaps into comparable vectors, and BmpFile assembles BMP files byte by byte so single
 * header fields can be set to chosen values.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pixkit/bitmap.h"

using namespace APP_GUI;
namespace fs = std::filesystem;

namespace {

class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders; within one process each test recreates the folder and TearDown empties it again.
    dir_ = fs::temp_directory_path() / ("pixkit-files-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  // Removing the whole tree also clears files left behind by tests that stopped at a failed
  // assertion.
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// 5 x 3 pixels with a gradient and varied alpha.
ArgbBitmap Picture() {
  ArgbBitmap bitmap(5, 3);
  // Alpha is 255 - 50x, red is always 200, green is 80y and blue is 40x. For example, (4, 2) gives
  // alpha 55, red 200, green 160, blue 160, which the JPEG case checks.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      bitmap.SetPixel(x, y, uint32_t(255 - 50 * x) << 24 | 200u << 16 | uint32_t(80 * y) << 8 | 40u * x);
  return bitmap;
}

// Copies Stride() * Height() bytes, so two bitmaps compare equal only if any bytes past the last
// pixel of each row match as well.
std::vector<uint8_t> Bytes(const ArgbBitmap& b) { return {b.Pixels(), b.Pixels() + b.Stride() * size_t(b.Height())}; }

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Appends v least significant byte first, as BMP header fields are stored.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A bitmap file with a 40-byte header, then the palette and the rows as given.
std::vector<uint8_t> BmpFile(int width, int height, int bpp, const std::vector<uint32_t>& palette,
                             const std::vector<uint8_t>& rows) {
  // A 14-byte file header (file size, reserved zero, pixel offset), then the 40-byte info header.
  // With 3 palette entries the offset is 14 + 40 + 12 = 66. A positive height makes the rows
  // bottom-up.
  std::vector<uint8_t> out = {'B', 'M'};
  const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
  Put32(out, offset + uint32_t(rows.size()));
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  out.insert(out.end(), {1, 0, uint8_t(bpp), 0});
  // The six fields after planes and depth are compression, image size, two resolutions, colours
  // used and colours important; only colours used (index 4, file byte 46) gets the palette length.
  for (int i = 0; i < 6; ++i) Put32(out, i == 4 ? uint32_t(palette.size()) : 0);
  for (uint32_t entry : palette) Put32(out, entry);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

std::vector<uint32_t> Pixels(const ArgbBitmap& b) {
  std::vector<uint32_t> px;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) px.push_back(b.Pixel(x, y));
  return px;
}

}  // namespace

TEST_F(BitmapFiles, SavedPicturesLoadBackWithTheirFormatName) {
  const ArgbBitmap picture = Picture();
  const struct {
    const char* mime;
    const char* file;
    const char* type;
    bool exact;  // JPEG loses alpha and a little colour
  } cases[] = {
      {"image/png", "p.png", "PNG", true}, {"image/bmp", "p.bmp", "BMP", true}, {"image/jpeg", "p.jpg", "JPG", false}};
  for (const auto& c : cases) {
    // Save reports success as 1. The loaded copy is then compared bit for bit, except for JPEG,
    // which is only checked for full alpha and a blue near 160 at (4, 2).
    ASSERT_EQ(Bitmap::Save(picture, Path(c.file), c.mime), 1) << c.mime;
    const auto loaded = Bitmap::LoadFromFile(Path(c.file));
    ASSERT_TRUE(loaded) << c.mime;
    EXPECT_EQ(loaded->Width(), 5);
    EXPECT_EQ(loaded->Height(), 3);
    if (c.exact) {
      EXPECT_EQ(Bytes(*loaded), Bytes(picture)) << c.mime;
    } else {
      EXPECT_EQ(loaded->Pixel(0, 0) >> 24, 255u);
      EXPECT_NEAR(int(loaded->Pixel(4, 2) & 0xFF), 160, 12);
    }
    char type[16];
    EXPECT_STREQ(Bitmap::GetType(Path(c.file), type, sizeof type), c.type);
    EXPECT_STREQ(Bitmap::GetType(*loaded, type, sizeof type), c.type);
    // No file with a ".part" suffix may stay beside the saved one.
    EXPECT_FALSE(fs::exists(Path(c.file) + ".part"));
  }
}

TEST_F(BitmapFiles, SaveRefusesWhatItCannotWriteAndWritesNothing) {
  const ArgbBitmap picture = Picture();
  // The MIME type is matched exactly, so "image/jpg" and the upper-case "IMAGE/PNG" are refused
  // like unsupported formats.
  for (const char* mime : {"image/gif", "image/jpg", "IMAGE/PNG", "", "image/tiff"}) {
    EXPECT_EQ(Bitmap::Save(picture, Path("x"), mime), 0) << mime;
    EXPECT_FALSE(fs::exists(Path("x"))) << mime;
  }
  // An empty bitmap, null pixels, a zero width and a folder that does not exist each return 0, and
  // none may leave "x" behind.
  EXPECT_EQ(Bitmap::Save(ArgbBitmap(), Path("x"), "image/png"), 0);
  EXPECT_EQ(Bitmap::Save(nullptr, Path("x"), "image/png", 5, 3), 0);
  EXPECT_EQ(Bitmap::Save(picture.Pixels(), Path("x"), "image/png", 0, 3), 0);
  EXPECT_EQ(Bitmap::Save(picture, Path("no/such/folder/x.png"), "image/png"), 0);
  EXPECT_FALSE(fs::exists(Path("x")));
  // Raw pixels save like the bitmap holding them.
  ASSERT_EQ(Bitmap::Save(picture.Pixels(), Path("raw.png"), "image/png", 5, 3), 1);
  EXPECT_EQ(Bytes(*Bitmap::LoadFromFile(Path("raw.png"))), Bytes(picture));
}

TEST_F(BitmapFiles, GetTypeNamesMemoryBitmapsCutsToFitAndLeavesUnloadablePathsAlone) {
  char type[16];
  // Filling with 'x' first shows whether GetType clears the buffer rather than just writing a
  // terminated name.
  std::memset(type, 'x', sizeof type);
  EXPECT_STREQ(Bitmap::GetType(Picture(), type, sizeof type), "MemoryBMP");
  EXPECT_EQ(type[15], 0);  // the whole buffer is cleared first

  ASSERT_EQ(Bitmap::Save(Picture(), Path("p.png"), "image/png"), 1);
  char small[3] = {'x', 'x', 'x'};
  // A 3-byte buffer holds two characters and the terminator, so "PNG" is cut to "PN".
  EXPECT_STREQ(Bitmap::GetType(Path("p.png"), small, sizeof small), "PN");

  std::ofstream(Path("text.png")) << "not a picture";
  // A missing file, a text file with a .png name and a folder all fail to load, and the buffer
  // must keep its old contents.
  for (const std::string& path : {Path("missing.png"), Path("text.png"), dir_.string()}) {
    std::strcpy(type, "untouched");
    EXPECT_STREQ(Bitmap::GetType(path, type, sizeof type), "untouched") << path;
  }
}

TEST_F(BitmapFiles, LoadDecodesBytesItDoesNotKeep) {
  ASSERT_EQ(Bitmap::Save(Picture(), Path("p.png"), "image/png"), 1);
  std::vector<uint8_t> bytes = ReadAll(Path("p.png"));
  const auto bitmap = Bitmap::Load(bytes.data(), bytes.size(), "PNG");
  ASSERT_TRUE(bitmap);
  // Zeroing the input after Load shows that the bitmap holds its own decoded pixels.
  std::fill(bytes.begin(), bytes.end(), 0);
  EXPECT_EQ(Bytes(*bitmap), Bytes(Picture()));

  // A null buffer, a zero size and a file that starts with "BM" but is no bitmap all yield no
  // bitmap; the format hint may be null.
  EXPECT_FALSE(Bitmap::Load(nullptr, 10, nullptr));
  EXPECT_FALSE(Bitmap::Load(bytes.data(), 0, nullptr));
  const unsigned char junk[] = "BM not really a bitmap";
  EXPECT_FALSE(Bitmap::Load(junk, sizeof junk, nullptr));
  EXPECT_FALSE(Bitmap::LoadFromFile(Path("missing.png")));
}

TEST_F(BitmapFiles, BitmapFilesOfEveryUncompressedDepth) {
  const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF;
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    std::vector<uint32_t> want;  // rows top-down
  } cases[] = {
      // Rows bottom-up, each padded to 4 bytes.
      {"24-bit",
       BmpFile(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, /* bottom */ 255, 0, 0, 255, 255, 255, 0, 0}),
       {blue, white, red, green}},
      // A 32-bit file without masks carries no alpha: its fourth byte is unused.
      {"32-bit", BmpFile(1, 2, 32, {}, {255, 0, 0, 0, 0, 0, 255, 7}), {red, blue}},
      {"8-bit palette", BmpFile(3, 1, 8, {0x00FF0000, 0x0000FF00, 0x000000FF}, {2, 1, 0, 0}), {blue, green, red}},
      {"4-bit palette", BmpFile(3, 1, 4, {0x00FF0000, 0x0000FF00}, {0x01, 0x10, 0, 0}), {red, green, green}},
      {"1-bit palette",
       BmpFile(9, 1, 1, {0x00000000, 0x00FFFFFF}, {0xA0, 0x80, 0, 0}),
       {white, 0xFF000000, white, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, white}},
  };
  for (const auto& c : cases) {
    const auto bitmap = Bitmap::Load(c.file.data(), c.file.size());
    ASSERT_TRUE(bitmap) << c.what;
    EXPECT_EQ(Pixels(*bitmap), c.want) << c.what;
    char type[8];
    EXPECT_STREQ(Bitmap::GetType(*bitmap, type, sizeof type), "BMP") << c.what;
  }
}

TEST_F(BitmapFiles, BrokenAndHugeBitmapFilesAreRefused) {
  // 4 pixels of 3 bytes make 12-byte rows with no padding, 48 bytes in all; dropping the last byte
  // leaves the pixel data one short.
  std::vector<uint8_t> cut = BmpFile(4, 4, 24, {}, std::vector<uint8_t>(48, 9));
  cut.resize(cut.size() - 1);
  const struct {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"pixels cut short", cut},
      {"header cut short", std::vector<uint8_t>(cut.begin(), cut.begin() + 30)},
      // Claims 2^40 pixels in a file of a few bytes: refused from the header.
      {"huge", BmpFile(1 << 20, 1 << 20, 24, {}, std::vector<uint8_t>(16, 0))},
      {"no width", BmpFile(0, 4, 24, {}, std::vector<uint8_t>(16, 0))},
      {"16-bit", BmpFile(2, 2, 16, {}, std::vector<uint8_t>(8, 0))},
      {"palette cut short",
       [] {
         auto file = BmpFile(2, 1, 8, {}, {});
         // Byte 46 is the low byte of the colours-used field.
         file[46] = 200;  // 200 palette entries that are not there
         return file;
       }()},
  };
  for (const auto& c : cases) EXPECT_FALSE(Bitmap::Load(c.file.data(), c.file.size())) << c.what;
}

TEST(BitmapCopies, CloneClipAndSize) {
  ArgbBitmap picture = Picture();
  picture.SetResolution(120, 144);
  const auto clone = Bitmap::Clone(picture);
  ASSERT_TRUE(clone);
  EXPECT_EQ(Bytes(*clone), Bytes(picture));
  EXPECT_EQ(clone->DpiX(), 120);
  EXPECT_EQ(clone->DpiY(), 144);
  long w = 0, h = 0;
  // GetSize reports the dimensions through its reference arguments.
  Bitmap::GetSize(*clone, w, h);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);

  const auto inside = Bitmap::Clip(picture, 1, 1, 3, 2);
  ASSERT_TRUE(inside);
  EXPECT_EQ(Pixels(*inside), (std::vector<uint32_t>{picture.Pixel(1, 1), picture.Pixel(2, 1), picture.Pixel(3, 1),
                                                    picture.Pixel(1, 2), picture.Pixel(2, 2), picture.Pixel(3, 2)}));
  // Over the edge: what lies outside the source is transparent black.
  const auto over = Bitmap::Clip(picture, 4, -1, 2, 2);
  ASSERT_TRUE(over);
  EXPECT_EQ(Pixels(*over), (std::vector<uint32_t>{0, 0, picture.Pixel(4, 0), 0}));
  const auto outside = Bitmap::Clip(picture, -2000000000, 2000000000, 2, 1);
  ASSERT_TRUE(outside);
  EXPECT_EQ(Pixels(*outside), (std::vector<uint32_t>{0, 0}));
  // A zero width or a negative height yields no bitmap.
  EXPECT_FALSE(Bitmap::Clip(picture, 0, 0, 0, 3));
  EXPECT_FALSE(Bitmap::Clip(picture, 0, 0, 3, -1));
}

TEST(BitmapCopies, AdjustToScreenDpi) {
  ArgbBitmap picture = Picture();
  EXPECT_EQ(Bitmap::AdjustToScreenDpi(96, 96, &picture), 1);
  EXPECT_EQ(picture.DpiX(), 96);
  EXPECT_EQ(Bitmap::AdjustToScreenDpi(120, 120, &picture), 1);
  EXPECT_EQ(picture.DpiX(), 120);
  EXPECT_EQ(picture.DpiY(), 120);
  // A null bitmap or an empty one returns 0.
  EXPECT_EQ(Bitmap::AdjustToScreenDpi(96, 96, nullptr), 0);
  ArgbBitmap empty;
  EXPECT_EQ(Bitmap::AdjustToScreenDpi(96, 96, &empty), 0);
}

// A second launch still reports 1, and a second shutdown leaves the codec stopped.
TEST(CodecStart, LaunchedOnceAndShutDownOnce) {
  EXPECT_EQ(LaunchGdiPlus(), 1);
  EXPECT_EQ(LaunchGdiPlus(), 1);
  EXPECT_TRUE(GdiPlusRunning());
  ShutdownGdiPlus();
  EXPECT_FALSE(GdiPlusRunning());
  ShutdownGdiPlus();
  EXPECT_FALSE(GdiPlusRunning());
}
