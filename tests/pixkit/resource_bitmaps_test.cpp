// Pictures and masks taken from a resource library written by the test.
#include "pixkit/resource_bitmaps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "corekit/resource_library.h"
#include "corekit/resources.h"
#include "pixkit/bitmap.h"
#include "pixkit/window_region.h"
#include "platform/image_codec.h"
#include "platform/utf.h"

namespace fs = std::filesystem;
using APP_CFG::ResourceEntry;
using APP_CFG::ResourceKind;

namespace {

// A width x height PNG of one BGRA colour.
std::vector<uint8_t> Png(int width, int height, uint32_t argb) {
  // The bytes are laid out blue, green, red, alpha, taking blue from the low byte of the
  // 0xAARRGGBB value.
  std::vector<uint8_t> bgra(size_t(width) * height * 4);
  for (size_t i = 0; i < bgra.size(); i += 4)
    bgra[i] = uint8_t(argb), bgra[i + 1] = uint8_t(argb >> 8), bgra[i + 2] = uint8_t(argb >> 16),
    bgra[i + 3] = uint8_t(argb >> 24);
  std::vector<uint8_t> png;
  // A failed encode is reported but still returns, giving an empty vector.
  EXPECT_TRUE(platform::EncodeImage(platform::ImageFormat::Png, bgra.data(), width, height, size_t(width) * 4, png));
  return png;
}

class ResourceBitmaps : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the Xs and creates a new directory, so parallel runs do not collide.
    char tmpl[] = "/tmp/resource-bitmaps-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const auto red = Png(6, 4, 0xFFFF0000), icon = Png(16, 16, 0xFF00FF00);
    const uint8_t notPicture[] = {'n', 'o'};
    // Number 130 is a 6 x 4 red PNG, 131 holds two bytes that are no picture, and 102 is a 16 x 16
    // green picture stored as an icon.
    std::vector<ResourceEntry> entries = {
        {ResourceKind::Png, 0, 130, red},
        {ResourceKind::Png, 0, 131, notPicture},
        {ResourceKind::Icon, 16, 102, icon},
    };
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(APP_CFG::BuildResourceLibrary(entries, bytes));
    std::ofstream(dir_ / "test.lres", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The library is opened from the file just written, by its wide path.
    resources_ = std::make_unique<APP_CFG::Resources>(platform::ToWide((dir_ / "test.lres").string()).c_str());
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::unique_ptr<APP_CFG::Resources> resources_;
};

TEST_F(ResourceBitmaps, EveryFormFindsThePictureOrGivesNull) {
  using APP_GUI::Bitmap::Load;
  const APP_CFG::Resources& r = *resources_;
  // The same picture is found by number, by decimal string, by a string with a leading #, with the
  // type in either case, and under the bitmap type constant.
  for (const auto& loaded : {Load(r, 130, L"PNG"), Load(r, L"130", L"png"), Load(r, L"#130", L"PNG"),
                             Load(r, 130, APP_GUI::kBitmapResourceType)}) {
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 6);
    EXPECT_EQ(loaded->Height(), 4);
    EXPECT_EQ(loaded->Pixel(5, 3), 0xFFFF0000u);
  }
  const auto icon = Load(r, 102, APP_GUI::kIconResourceType);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Pixel(0, 0), 0xFF00FF00u);

  // A number, a type and a picture must all match; any mismatch or unreadable data gives null.
  EXPECT_EQ(Load(r, 999, L"PNG"), nullptr) << "no such number";
  EXPECT_EQ(Load(r, 102, L"PNG"), nullptr) << "no such type for that number";
  EXPECT_EQ(Load(r, 131, L"PNG"), nullptr) << "not a picture";
  EXPECT_EQ(Load(r, 130, L"CURSORS"), nullptr) << "no such type";
  EXPECT_EQ(Load(r, 130, 14u), nullptr) << "a type number with no pictures";
  EXPECT_EQ(Load(r, L"name", L"PNG"), nullptr) << "names are numbers";
  // A library file that does not exist gives null rather than a failure.
  EXPECT_EQ(Load(APP_CFG::Resources(platform::ToWide((dir_ / "missing.lres").string()).c_str()), 130, L"PNG"), nullptr);
}

TEST_F(ResourceBitmaps, WindowShapesReadTheirMasksFromTheLibrary) {
  // The masks are read through the same library, as PNG or as bitmap.
  const APP_GUI::Window::ResourceMasks masks(*resources_);
  ASSERT_NE(masks.LoadPng(130), nullptr);
  ASSERT_NE(masks.LoadBitmap(130), nullptr);
  EXPECT_EQ(masks.LoadPng(131), nullptr);
  // A red mask has no exactly-white pixel: the whole picture is the shape.
  const auto shape = APP_GUI::Window::CreateGdiRegion(masks, 130);
  ASSERT_NE(shape, nullptr);
  // The shape is the whole 6 x 4 picture as one rectangle.
  EXPECT_EQ(*shape, APP_GUI::ShapeRegion(APP_GUI::Rect{0, 0, 6, 4}));
  EXPECT_EQ(APP_GUI::Window::CreateGdiRegion(masks, 999), nullptr);
}

}  // namespace
