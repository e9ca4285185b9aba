// GIF pictures written with giflib's encoder, read back as bitmaps.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pixkit/bitmap.h"

using namespace APP_GUI;
namespace fs = std::filesystem;

namespace {

// The pixels the loader should give for palette entries 0, 1 and 2: opaque red, green and blue as
// 0xAARRGGBB.
constexpr uint32_t kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};

// The logical screen size, the image's place and size on it, whether rows are stored interlaced,
// and the transparent palette index.
struct GifSpec {
  int screenWidth, screenHeight;
  int left, top, width, height;
  bool interlaced;
  int transparent;  // -1 for none
};

// Index (x + 2y) % 3 at each image pixel, rows given in file order.
bool WriteGif(const std::string& path, const GifSpec& s) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) return false;
  // A four-entry palette; entry 3 is never written by the pixel formula, which only yields 0 to 2.
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  bool ok = EGifPutScreenDesc(gif, s.screenWidth, s.screenHeight, 2, 0, map) == GIF_OK;
  if (ok && s.transparent >= 0) {
    // Graphics control extension: the first byte 1 sets the transparency flag, the next two are a
    // zero delay, the last is the transparent index.
    const GifByteType control[4] = {1, 0, 0, GifByteType(s.transparent)};
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlaced, nullptr) == GIF_OK;
  // The four GIF interlace passes; for height 9 they write rows 0 and 8, then 4, then 2 and 6,
  // then 1, 3, 5 and 7.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  std::vector<GifPixelType> line(size_t(s.width));
  for (int pass = 0; ok && pass < (s.interlaced ? 4 : 1); ++pass)
    for (int y = s.interlaced ? kStart[pass] : 0; ok && y < s.height; y += s.interlaced ? kStep[pass] : 1) {
      // The index depends on the image row y, not on the order rows are written, so interlaced and
      // plain files describe the same picture.
      for (int x = 0; x < s.width; ++x) line[x] = GifPixelType((x + 2 * y) % 3);
      ok = EGifPutLine(gif, line.data(), s.width) == GIF_OK;
    }
  GifFreeMapObject(map);
  // The file is closed even after a failed write so giflib frees it; success needs both the writes
  // and the close.
  return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

class GifFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs in parallel from sharing a directory.
    dir_ = fs::temp_directory_path() / ("pixkit-gif-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(GifFiles, FirstImageLandsOnItsScreenWithTransparencyAndInterlace) {
  const GifSpec cases[] = {
      {4, 9, 0, 0, 4, 9, false, -1},  // plain
      {4, 9, 0, 0, 4, 9, true, -1},   // four passes put the rows back in order
      {4, 9, 0, 0, 4, 9, false, 1},   // green is transparent
      {6, 5, 3, 2, 4, 4, false, -1},  // placed off the corner, cut at the screen's edges
  };
  for (const GifSpec& s : cases) {
    SCOPED_TRACE(testing::Message() << s.left << "," << s.top << " interlaced " << s.interlaced << " transparent "
                                    << s.transparent);
    ASSERT_TRUE(WriteGif(Path("p.gif"), s));
    const auto bitmap = Bitmap::LoadFromFile(Path("p.gif"));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->Width(), s.screenWidth);
    ASSERT_EQ(bitmap->Height(), s.screenHeight);
    for (int y = 0; y < s.screenHeight; ++y)
      for (int x = 0; x < s.screenWidth; ++x) {
        // Screen coordinates are moved into image coordinates; in the last case, an image at 3,2
        // on a 6 x 5 screen, only columns 3 to 5 and rows 2 to 4 are inside, so the rest of the
        // image is cut away.
        const int ix = x - s.left, iy = y - s.top;
        const bool inside = ix >= 0 && iy >= 0 && ix < s.width && iy < s.height;
        const int index = inside ? (ix + 2 * iy) % 3 : -1;
        // Pixels outside the image and pixels of the transparent index are both expected as 0, not
        // as a colour.
        const uint32_t expected = !inside || index == s.transparent ? 0u : kColours[index];
        ASSERT_EQ(bitmap->Pixel(x, y), expected) << x << "," << y;
      }
    char type[16];
    EXPECT_STREQ(Bitmap::GetType(Path("p.gif"), type, sizeof type), "GIF");
  }
}

TEST_F(GifFiles, DamagedAndHugePicturesGiveNull) {
  ASSERT_TRUE(WriteGif(Path("p.gif"), {4, 9, 0, 0, 4, 9, false, -1}));
  const auto size = fs::file_size(Path("p.gif"));
  // Halving the file leaves a valid header with image data cut short.
  fs::resize_file(Path("p.gif"), size / 2);
  EXPECT_EQ(Bitmap::LoadFromFile(Path("p.gif")), nullptr) << "cut short";
  // A screen of 65535 x 65535 is refused from the header, before allocating.
  ASSERT_TRUE(WriteGif(Path("huge.gif"), {65535, 65535, 0, 0, 1, 1, false, -1}));
  EXPECT_EQ(Bitmap::LoadFromFile(Path("huge.gif")), nullptr);
}

}  // namespace
