// A picture and a movie whose file names are not UTF-8 (a Latin-1 letter
// beside UTF-8 ones), set through lumetto-settings and shown by the camera:
// the names must reach the store, the tool's answers and the mixing element
// byte for byte.
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pipeline_run/pipeline_run.h"
#include "platform/image_codec.h"
#include "swf_writer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 320, kHeight = 240;

class ByteExactPaths : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
  void SetUp() override {
    char tmpl[] = "/tmp/byte-exact-paths-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs a program with the test's own settings store and state folder.
  int Run(const std::string& program, const std::string& args) {
    const std::string env = "HOME=" + dir_.string() + " XDG_CONFIG_HOME=" + dir_.string() +
                            " XDG_STATE_HOME=" + dir_.string() + " GST_PLUGIN_PATH=" PLUGIN_PATH " ";
    const std::string command = env + program + " " + args + " 2>" + Path("stderr") + " >" + Path("stdout");
    const int status = std::system(command.c_str());
    said_ = Read(Path("stderr"));
    printed_ = Read(Path("stdout"));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Settings(const std::string& args) { return Run(LUMETTO_SETTINGS, args); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  std::string said_, printed_;
};

// A still grey clip as the camera, so the whole picture is the scene that
// the background layers replace.
TEST_F(ByteExactPaths, PictureAndMovieWithNonUtf8NamesReachTheMixingElement) {
  const std::string clip = Path("grey.avi");
  ASSERT_TRUE(pipeline_run::WriteClip(clip, 40, kWidth, kHeight, 15, "solid-color foreground-color=0xff808080"));

  // "Zoë" in UTF-8 and "été" in Latin-1 in the folder and file names.
  const fs::path folder = dir_ / "Zo\xC3\xAB \xE9t\xE9";
  fs::create_directory(folder);
  const std::string picture = (folder / "plage \xE9t\xE9 Zo\xC3\xAB.png").string();
  const std::string movie = (folder / "feuilles \xE0 Zo\xC3\xAB \xA0.swf").string();

  std::vector<uint8_t> red(size_t(kWidth) * kHeight * 4);
  for (size_t i = 0; i < red.size(); i += 4) red[i] = 0, red[i + 1] = 0, red[i + 2] = 255, red[i + 3] = 255;
  ASSERT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, picture, red.data(), kWidth, kHeight, kWidth * 4));
  // The movie covers the left half in blue and leaves the rest clear.
  swfwriter::Writer writer(8, kWidth, kHeight, 15);
  swfwriter::Fill blue;
  blue.color = {0, 0, 255, 255};
  writer.PlaceObject(1, {writer.Shape({swfwriter::Path::Rect(0, 0, kWidth / 2, kHeight)}, blue)});
  writer.ShowFrame();
  const std::vector<uint8_t> swf = writer.Finish(false);
  std::ofstream(movie, std::ios::binary).write(reinterpret_cast<const char*>(swf.data()), std::streamsize(swf.size()));

  ASSERT_EQ(Settings("add-file-camera " + clip), 0) << said_;
  ASSERT_EQ(Settings("set SourceDevice " + clip), 0) << said_;
  ASSERT_EQ(Settings("set StartDelay 0"), 0) << said_;
  for (const auto& [name, path] : {std::pair{"BackgroundImage", picture}, std::pair{"BackgroundMovie", movie}}) {
    ASSERT_EQ(Settings(std::string("set ") + name + " '" + path + "'"), 0) << said_;
    EXPECT_EQ(printed_, name + ("\t" + path + "\n"));
    ASSERT_EQ(Settings(std::string("get ") + name), 0) << said_;
    EXPECT_EQ(printed_, path + "\n") << name << " reads back byte for byte";
    EXPECT_NE(Read(Path("lumetto/user.reg")).find('"' + path + '"'), std::string::npos)
        << name << " is stored byte for byte";
  }

  ASSERT_EQ(
      Run(LUMETTO_VCAM, "--standalone --frames 30 --output " + Path("out.avi") + " --snapshot " + Path("last.png")), 0)
      << said_;
  EXPECT_EQ(said_.find("LoadMovie"), std::string::npos) << said_;
  platform::Image last;
  ASSERT_TRUE(platform::DecodeImageFile(Path("last.png"), last));
  ASSERT_EQ(last.width, kWidth);
  ASSERT_EQ(last.height, kHeight);
  // The decoded picture is blue, green, red, alpha.
  auto pixel = [&](int x, int y) { return &last.pixels[(size_t(y) * kWidth + x) * 4]; };
  const uint8_t* left = pixel(kWidth / 4, kHeight / 2);
  const uint8_t* right = pixel(kWidth * 3 / 4, kHeight / 2);
  EXPECT_GT(left[0], 200) << "the movie's blue half";
  EXPECT_LT(left[2], 60) << "the movie's blue half";
  EXPECT_GT(right[2], 200) << "the picture's red";
  EXPECT_LT(right[0], 60) << "the picture's red";
}

}  // namespace
