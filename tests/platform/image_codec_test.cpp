/*
 * Tests encoding of RGBA buffers to PNG or JPEG, in memory and to files, and decoding them back
 * into an Image. PNG must round-trip every byte, including alpha, and JPEG must come back close
 * and opaque. Malformed or truncated data, headers that claim huge pictures, and reads of things
 * that are not regular files must all fail with a readable error rather than crash. Writes must
 * never replace or write through links, folders or FIFOs. The size checks run in forked children
 * under an address-space limit, so that an attempted huge allocation fails instead of succeeding.
 */
#include "platform/image_codec.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "../support/child_process.h"
#include "../support/hostile_files.h"

namespace {

// 5 x 3 pixels with a gradient and varied alpha, rows top-down.
std::vector<uint8_t> Picture() {
  // Four bytes per pixel: red is 40·x, green is 80·y, blue is 200 and alpha is 255 − 50·x, so
  // alpha runs from 255 down to 55 across each row.
  std::vector<uint8_t> px;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) px.insert(px.end(), {uint8_t(40 * x), uint8_t(80 * y), 200, uint8_t(255 - 50 * x)});
  return px;
}

std::filesystem::path TempPath(const char* name) {
  // All temporary names share one prefix under the system temporary directory, and each test
  // removes what it creates.
  return std::filesystem::temp_directory_path() / (std::string("lumetto-codec-") + name);
}

}  // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryByteIncludingAlpha) {
  const auto px = Picture();
  std::vector<uint8_t> png;
  // 20 is the row stride in bytes: 5 pixels of 4 bytes each.
  ASSERT_TRUE(platform::EncodeImage(platform::ImageFormat::Png, px.data(), 5, 3, 20, png));
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImage(png, image));
  EXPECT_EQ(image.width, 5);
  EXPECT_EQ(image.height, 3);
  EXPECT_EQ(image.pixels, px);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
  std::vector<uint8_t> px(16 * 16 * 4);
  // The input alpha of 10 cannot survive JPEG, so the decoded alpha must be 255, and the colours
  // may drift by up to 3 because the format is lossy.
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
  // Each case must fail and fill in the error text: no bytes at all, bytes that are not a picture,
  // the first half of a valid PNG, and the first 20 bytes of a valid JPEG.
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
  // File errors name the path that failed.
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
  EXPECT_FALSE(
      platform::EncodeImageFile(platform::ImageFormat::Png, "/nonexistent/dir/x.png", px.data(), 5, 3, 20, &error));
  EXPECT_FALSE(error.empty());
}

TEST(ImageCodec, MimeTypes) {
  EXPECT_EQ(platform::ImageFormatForMime("image/png"), platform::ImageFormat::Png);
  EXPECT_EQ(platform::ImageFormatForMime("image/jpeg"), platform::ImageFormat::Jpeg);
  EXPECT_FALSE(platform::ImageFormatForMime("image/gif").has_value());
}

namespace {

// Runs body in a child whose address space is limited to `megabytes` (not
// under AddressSanitizer, which reserves far more than that for itself);
// the child's exit code: 100 when the limit could not be set, 101 when an
// exception escaped, -1 when it died.
int UnderMemoryLimit(size_t megabytes, const std::function<int()>& body) {
  // megabytes << 20 converts to bytes, so 512 becomes 536870912. A return of 100 means that the
  // limit could not be set, which makes the test fail rather than pass without a limit.
  return test_support::Reap(test_support::ForkChild([&] {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{megabytes << 20, megabytes << 20};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 100;
#endif
    try {
      return body();
    } catch (...) {
      return 101;
    }
  }));
}

}  // namespace

TEST(ImageCodec, HeadersClaimingHugePicturesAreRefusedBeforeDecoding) {
  // Small valid pictures of the same makes decode.
  platform::Image image;
  ASSERT_TRUE(platform::DecodeImage(test_support::ProgressiveJpegClaiming(64, 64), image));
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.pixels[3], 255);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool tooLarge;
  };
  // Each header claims a picture far larger than it carries. Every case here fails to decode, and
  // tooLarge says whether the failure must be the size refusal or some later error. 8192 x 8192 is
  // the largest size accepted, so one more row is refused up front.
  const Case cases[] = {
      {"progressive JPEG of 65000 x 65000 (8 GB of coefficients)", test_support::ProgressiveJpegClaiming(65000, 65000),
       true},
      {"progressive JPEG one row over the limit", test_support::ProgressiveJpegClaiming(8192, 8193), true},
      {"PNG of 16384 x 16384", test_support::PngClaiming(16384, 16384), true},
      {"PNG one row over the limit", test_support::PngClaiming(8192, 8193), true},
      // At the limit the pixels are allocated, and the missing rows are the error.
      {"PNG of 8192 x 8192", test_support::PngClaiming(8192, 8192), false},
  };
  for (const auto& c : cases) {
    // 512 MB: room for the largest picture taken, far from what the headers claim.
    const int result = UnderMemoryLimit(512, [&] {
      platform::Image out;
      std::string error;
      if (platform::DecodeImage(c.bytes, out, &error)) return 1;
      // 0 means that the failure matched the expectation, 1 means that decoding wrongly succeeded,
      // and 2 means that the error text was the wrong one.
      return (error == "picture too large") == c.tooLarge ? 0 : 2;
    });
    EXPECT_EQ(result, 0) << c.name;
  }
}

TEST(ImageCodec, OnlyRegularFilesAreReadAsPictures) {
  const auto folder = TempPath("folder");
  std::filesystem::create_directories(folder);
  test_support::WaitingFifo fifo(TempPath("fifo"));
  struct Case {
    std::string path;
    const char* says;
  };
  // A folder, a FIFO, an endless device and a missing file must each be refused with an error of
  // the form "path: reason".
  const Case cases[] = {
      {folder.string(), "is a folder"},
      {fifo.Path(), "is a FIFO"},
      {"/dev/zero", "is a device"},
      {TempPath("missing.png").string(), "No such file"},
  };
  for (const auto& c : cases) {
    platform::Image image;
    std::string error;
    EXPECT_FALSE(platform::DecodeImageFile(c.path, image, &error)) << c.path;
    EXPECT_NE(error.find(c.path + ": " + c.says), std::string::npos) << error;
  }
  std::filesystem::remove(folder);
}

TEST(ImageCodec, WrittenPicturesNeverReplaceWhatIsNotARegularFile) {
  const auto px = Picture();
  const auto dir = TempPath("out");
  std::filesystem::create_directories(dir);
  const auto target = dir / "target.png";
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, target, px.data(), 5, 3, 20));
  const auto before = std::filesystem::file_size(target);
  std::filesystem::create_symlink(target, dir / "link.png");
  // This link sits at the temporary name that is written before the final file, so writing
  // behind.png must fail without following it. That is why behind.png must still not exist
  // afterwards.
  std::filesystem::create_symlink(target, dir / "behind.png.part");  // the temporary name
  std::filesystem::create_directories(dir / "folder.png");
  test_support::WaitingFifo fifo((dir / "fifo.png").string());
  struct Case {
    std::filesystem::path path;
    std::filesystem::file_type stays;
  };
  const Case cases[] = {
      {dir / "link.png", std::filesystem::file_type::symlink},
      {dir / "fifo.png", std::filesystem::file_type::fifo},
      {dir / "folder.png", std::filesystem::file_type::directory},
      {dir / "behind.png", std::filesystem::file_type::not_found},
  };
  // A 4 x 4 picture with every byte set to 7 and a stride of 16; if any case wrote it through a
  // link, the target's size would change.
  const std::vector<uint8_t> other(4 * 4 * 4, 7);
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(platform::EncodeImageFile(platform::ImageFormat::Png, c.path, other.data(), 4, 4, 16, &error))
        << c.path;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::filesystem::symlink_status(c.path).type(), c.stays) << c.path << ": " << error;
  }
  EXPECT_EQ(std::filesystem::file_size(target), before) << "nothing written through a link";
  std::filesystem::remove_all(dir);
}
