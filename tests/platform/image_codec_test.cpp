#include "platform/image_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// 5 x 3 pixels with a gradient and varied alpha, rows top-down.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> px;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) px.insert(px.end(), {uint8_t(40 * x), uint8_t(80 * y), 200, uint8_t(255 - 50 * x)});
  return px;
}

std::filesystem::path TempPath(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("lumetto-codec-") + name);
}

}  // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryByteIncludingAlpha) {
  const auto px = Picture();
  std::vector<uint8_t> png;
  ASSERT_TRUE(platform::EncodeImage(platform::ImageFormat::Png, px.data(), 5, 3, 20, png));
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImage(png, image));
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.pixels, px);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
  std::vector<uint8_t> px(16 * 16 * 4);
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 30, px[i + 1] = 140, px[i + 2] = 220, px[i + 3] = 10;
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(platform::EncodeImage(platform::ImageFormat::Jpeg, px.data(), 16, 16, 64, jpeg, nullptr, 95));
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImage(jpeg, image));
  ASSERT_EQ(image.pixels.size(), px.size());
  for (size_t i = 0; i < px.size(); i += 4) {
    EXPECT_NEAR(image.pixels[i], 30, 3);
    EXPECT_NEAR(image.pixels[i + 1], 140, 3);
    EXPECT_NEAR(image.pixels[i + 2], 220, 3);
    EXPECT_EQ(image.pixels[i + 3], 255);
  }
}

TEST(ImageCodec, BadInputIsAnErrorNotACrash) {
  const auto px = Picture();
  std::vector<uint8_t> png;
  ASSERT_TRUE(platform::EncodeImage(platform::ImageFormat::Png, px.data(), 5, 3, 20, png));
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(platform::EncodeImage(platform::ImageFormat::Jpeg, px.data(), 5, 3, 20, jpeg));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"not a picture", {'h', 'e', 'l', 'l', 'o'}},
      {"truncated png", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2))},
      {"truncated jpeg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
  };
  for (const auto& c : cases) {
    platform::Image image;
    std::string error;
    EXPECT_FALSE(platform::DecodeImage(c.bytes, image, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  std::string error;
  platform::Image image;
  EXPECT_FALSE(platform::DecodeImageFile("/nonexistent/picture.png", image, &error));
  EXPECT_NE(error.find("/nonexistent/picture.png"), std::string::npos);
}

TEST(ImageCodec, FilesAreWrittenWholeOrNotAtAll) {
  const auto px = Picture();
  const auto path = TempPath("ok.png");
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path, px.data(), 5, 3, 20));
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImageFile(path, image));
  EXPECT_EQ(image.pixels, px);
  std::filesystem::remove(path);

  std::string error;
  EXPECT_FALSE(platform::EncodeImageFile(platform::ImageFormat::Png, "/nonexistent/dir/x.png", px.data(), 5, 3, 20, &error));
  EXPECT_FALSE(error.empty());
}

TEST(ImageCodec, MimeTypes) {
  EXPECT_EQ(platform::ImageFormatForMime("image/png"), platform::ImageFormat::Png);
  EXPECT_EQ(platform::ImageFormatForMime("image/jpeg"), platform::ImageFormat::Jpeg);
  EXPECT_FALSE(platform::ImageFormatForMime("image/gif").has_value());
}
