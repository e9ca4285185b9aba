// lumetto-vcam as people run it, with a settings store and home of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/image_codec.h"
#include "platform/key_store.h"
#include "platform/utf.h"

namespace fs = std::filesystem;

namespace {

class LumettoVcam : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumetto-vcam-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // HOME, both XDG homes and GST_PLUGIN_PATH are set for the tool. prefix wraps it in another
  // command, such as timeout. Only standard error is kept.
  int Run(const std::string& args, const std::string& prefix = "") {
    const std::string env = "HOME=" + dir_.string() + " XDG_CONFIG_HOME=" + dir_.string() +
                            " XDG_STATE_HOME=" + dir_.string() + " GST_PLUGIN_PATH=" PLUGIN_PATH " ";
    const std::string command = env + prefix + LUMETTO_VCAM " " + args + " 2>" + Path("stderr") + " >" + Path("stdout");
    const int status = std::system(command.c_str());
    std::ifstream in(Path("stderr"));
    said_.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::string said_;
};

TEST_F(LumettoVcam, WritesTheCameraToAFileAndKeepsTheLastFrame) {
  // Eight frames go to an AVI file. The snapshot must decode at 320x240, and standard error
  // reports the frame count.
  ASSERT_EQ(Run("--standalone --frames 8 --output " + Path("out.avi") + " --snapshot " + Path("last.png")), 0) << said_;
  EXPECT_GT(fs::file_size(Path("out.avi")), 1000u);
  platform::Image last;
  ASSERT_TRUE(platform::DecodeImageFile(Path("last.png"), last));
  EXPECT_EQ(last.width, 320);
  EXPECT_EQ(last.height, 240);
  EXPECT_NE(said_.find("8 frames"), std::string::npos) << said_;
}

TEST_F(LumettoVcam, InterruptEndsTheStreamCleanly) {
  // Ctrl-C after three seconds: the file is finished and the last frame kept.
  ASSERT_EQ(Run("--standalone --output " + Path("out.avi") + " --snapshot " + Path("last.png"),
                "timeout --preserve-status -k 10 -s INT 3 "),
            0)
      << said_;
  platform::Image last;
  ASSERT_TRUE(platform::DecodeImageFile(Path("last.png"), last));
  EXPECT_EQ(last.width, 320);
  EXPECT_GT(fs::file_size(Path("out.avi")), 1000u);
}

TEST_F(LumettoVcam, SaysWhyItsOutputCannotBeMadeAndOutlivesABadPicture) {
  // An output folder that does not exist exits with 1 and the system's error text.
  EXPECT_EQ(Run("--standalone --frames 2 --output " + Path("missing/out.avi")), 1);
  EXPECT_NE(said_.find("No such file or directory"), std::string::npos) << said_;

  // A folder stored as the background picture is reported, and the camera streams.
  fs::create_directories(Path("folder.png"));
  // Writes BackgroundImage, as a UTF-16 string, directly into the user.reg key store under the
  // config home, where the tool looks for its settings.
  ASSERT_TRUE(platform::KeyStore(dir_ / "lumetto" / "user.reg")
                  .Write("Software\\Lumetto\\Settings", "BackgroundImage",
                         platform::RegValue::Sz(platform::ToUtf16(Path("folder.png")))));
  ASSERT_EQ(Run("--standalone --frames 8 --output " + Path("out.avi")), 0) << said_;
  // The load error spans two lines, and the stream still produces all eight frames.
  EXPECT_NE(said_.find("LoadImage: Can't load image file: \n" + Path("folder.png") + ": is a folder"),
            std::string::npos)
      << said_;
  EXPECT_NE(said_.find("8 frames"), std::string::npos) << said_;
}

TEST_F(LumettoVcam, ExplainsWhatIsMissingAndRefusesBadArguments) {
  // Skipped where the v4l2loopback module is loaded, since a device could then exist and the
  // missing-device advice would not be printed.
  if (fs::exists("/sys/module/v4l2loopback")) GTEST_SKIP() << "this machine has a loopback device";
  EXPECT_EQ(Run("--standalone --frames 1"), 1);
  EXPECT_NE(said_.find("lumetto-setup loopback"), std::string::npos) << said_;
  // /dev/null is rejected as not a loopback device, with exit code 1.
  EXPECT_EQ(Run("--device /dev/null --frames 1"), 1);
  EXPECT_NE(said_.find("is not a v4l2loopback device"), std::string::npos) << said_;
  // Each malformed option exits with 2 and prints the usage line.
  for (const char* bad : {"--frames 0", "--frames many", "--format -2", "--output a.avi --window", "--colour red"}) {
    EXPECT_EQ(Run(bad), 2) << bad;
    EXPECT_NE(said_.find("usage: lumetto-vcam"), std::string::npos) << bad;
  }
}

}  // namespace
