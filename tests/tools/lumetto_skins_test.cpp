// lumetto-skins as people run it, on a configuration, skins folder and
// settings store of its own; packages traded with Info-ZIP and Python.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/image_codec.h"

namespace fs = std::filesystem;

namespace {

// One password is given to zip, unzip, Python and the tool, so a package made by any of them opens
// in the others.
constexpr const char* kPassword = "Q3810-77M52-40T18-5527K-906B2";

class LumettoSkins : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/lumetto-skins-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Env() const {
    // Config and data homes go to subfolders of the test folder. The trailing space lets the
    // string prefix any command, and lumetto-settings run with it shares the skins tool's store.
    return "XDG_CONFIG_HOME=" + dir_.string() + "/config XDG_DATA_HOME=" + dir_.string() + "/data ";
  }
  // Runs any shell line, such as zip, unzip or python3, capturing both streams as Run does.
  int Shell(const std::string& command) {
    const int status =
        std::system((command + " 2>" + (dir_ / "stderr").string() + " >" + (dir_ / "stdout").string()).c_str());
    said_ = Read(dir_ / "stderr");
    printed_ = Read(dir_ / "stdout");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Run(const std::string& args) { return Shell(Env() + LUMETTO_SKINS " " + args); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The listed skins, each as its tab-separated fields.
  std::vector<std::vector<std::string>> Listed() {
    EXPECT_EQ(Run("list"), 0) << said_;
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(printed_);
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream in(line);
      for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
      rows.push_back(fields);
    }
    return rows;
  }
  // Writes a 16x12 RGBA PNG whose rows are 64 bytes. Every byte is 255 except byte 2 of each
  // pixel, so different red values give files with different contents.
  fs::path Picture(const std::string& name, uint8_t red) {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> pixels(16 * 12 * 4, 255);
    for (size_t i = 2; i < pixels.size(); i += 4) pixels[i] = red;
    EXPECT_TRUE(platform::EncodeImageFile(platform::ImageFormat::Png, path.string(), pixels.data(), 16, 12, 64));
    return path;
  }
  // The library lives under XDG_DATA_HOME in lumetto/skins, one skinN folder per skin.
  fs::path SkinsFolder() const { return dir_ / "data" / "lumetto" / "skins"; }

  fs::path dir_;
  std::string said_, printed_;
};

TEST_F(LumettoSkins, AFirstRunGetsTheShippedSkins) {
  const auto skins = Listed();
  // A first run installs three skins, numbered 0 to 2 with folders skin0 and onward.
  ASSERT_EQ(skins.size(), 3u);
  EXPECT_EQ(skins[0][1], "Leaves and butterflies");
  EXPECT_EQ(fs::path(skins[0][2]), SkinsFolder() / "skin0");
  EXPECT_EQ(fs::path(skins[0][3]).filename(), "meadow.png");
  EXPECT_EQ(skins[0][5], "-");
  EXPECT_EQ(fs::path(skins[0][6]).filename(), "green_leaf_frame_with_butterflies_foreground.swf");
  // A thumbnail is 80x60 whatever the size of the skin's picture.
  ASSERT_EQ(Run("thumbnail 0 --out " + (dir_ / "t.png").string()), 0) << said_;
  platform::Image thumbnail;
  ASSERT_TRUE(platform::DecodeImageFile((dir_ / "t.png").string(), thumbnail));
  EXPECT_EQ(thumbnail.width, 80);
  EXPECT_EQ(thumbnail.height, 60);
  // A library left empty gets them again the next time it is opened.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Run("delete 0"), 0) << said_;
  EXPECT_FALSE(fs::exists(SkinsFolder() / "skin0"));
  EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(LumettoSkins, CreateEditAndDeleteASkin) {
  const fs::path bg = Picture("mine/bg.png", 200), face = Picture("mine/face.png", 20);
  // The new skin takes number 3 and folder skin3, and the picture is copied into that folder.
  ASSERT_EQ(Run("create --title 'My skin' --background-image " + bg.string()), 0) << said_;
  auto skins = Listed();
  ASSERT_EQ(skins.size(), 4u);
  EXPECT_EQ(skins[3][1], "My skin");
  EXPECT_EQ(fs::path(skins[3][3]), SkinsFolder() / "skin3" / "bg.png");

  // edit keeps what it is not given, takes a file away when given none.
  ASSERT_EQ(Run("edit 3 --skin-image " + face.string()), 0) << said_;
  skins = Listed();
  EXPECT_EQ(fs::path(skins[3][7]), SkinsFolder() / "skin3" / "face.png");
  EXPECT_EQ(fs::path(skins[3][3]), SkinsFolder() / "skin3" / "bg.png");
  // '' passes an empty argument through the shell, which removes the file.
  ASSERT_EQ(Run("edit 3 --background-image ''"), 0) << said_;
  skins = Listed();
  EXPECT_EQ(skins[3][3], "-");
  EXPECT_FALSE(fs::exists(SkinsFolder() / "skin3" / "bg.png"));

  ASSERT_EQ(Run("delete 3"), 0) << said_;
  EXPECT_EQ(Listed().size(), 3u);
  EXPECT_FALSE(fs::exists(SkinsFolder() / "skin3"));
}

TEST_F(LumettoSkins, BadInputIsRefusedWithExitStatus2) {
  // Each case must exit with 2 and print the "lumetto-skins: " prefix. The list stays at three
  // skins, so no refused command changed the library. "thumbnail 0" and "export 0" lack an output
  // path.
  const char* cases[] = {
      "",
      "frobnicate",
      "list extra",
      "delete 3",
      "delete x",
      "edit -1 --skin-image x",
      "create",
      "create --title",
      "create --title T --background-image /nonexistent.png",
      "create --title T --sparkle-image x",
      "edit 0 --title Other",
      "thumbnail 0",
      "export 0",
      "use",
      "use 9",
  };
  for (const char* args : cases) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(said_.find("lumetto-skins: "), std::string::npos) << args;
  }
  EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(LumettoSkins, AnImportThatGivesNoSkinSaysSo) {
  std::ofstream(dir_ / "garbage.zip") << "not a zip archive";
  // The arguments are valid, so a file that is not a package exits with 1, not 2.
  EXPECT_EQ(Run("import " + (dir_ / "garbage.zip").string()), 1);
  EXPECT_NE(said_.find("The skin package could not be imported."), std::string::npos) << said_;
  EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(LumettoSkins, PackagesTradeWithInfoZipAndPython) {
  // Made with Info-ZIP: "/" in the names, the descriptor's path with "\".
  const fs::path source = dir_ / "made";
  Picture("made/skin4/pics/bg.png", 90);
  // The descriptor gives the image path with a backslash, and import must still find pics/bg.png.
  std::ofstream(source / "skin4" / "Zipped.lmp") << "[General]\ntitle=Zipped\n[Background]\nimage=pics\\bg.png\n";
  // Running zip inside source makes every name in the archive start with skin4/. -P encrypts with
  // the password.
  ASSERT_EQ(Shell("cd " + source.string() + " && zip -q -r -P " + kPassword + " ../zipped.zip skin4"), 0) << said_;
  ASSERT_EQ(Run("import " + (dir_ / "zipped.zip").string()), 0) << said_;
  const auto skins = Listed();
  ASSERT_EQ(skins.size(), 4u);
  EXPECT_EQ(skins[3][1], "Zipped");
  EXPECT_EQ(Read(skins[3][3]), Read(source / "skin4" / "pics" / "bg.png"));

  // Exported, it opens with unzip and with Python's zipfile.
  ASSERT_EQ(Run("export 3 " + (dir_ / "out.zip").string()), 0) << said_;
  ASSERT_EQ(Shell("unzip -q -P " + std::string(kPassword) + " -d " + (dir_ / "unzipped").string() + " " +
                  (dir_ / "out.zip").string()),
            0)
      << said_;
  EXPECT_EQ(Read(dir_ / "unzipped" / "skin3" / "bg.png"), Read(source / "skin4" / "pics" / "bg.png"));
  EXPECT_NE(Read(dir_ / "unzipped" / "skin3" / "Zipped.lmp").find("title=Zipped"), std::string::npos);
  // zipfile must list and decrypt each entry, then print name:size pairs separated by spaces.
  const std::string python =
      "python3 -c \"import zipfile, sys; z = zipfile.ZipFile(sys.argv[1]); "
      "z.setpassword(sys.argv[2].encode()); "
      "print(' '.join(n + ':' + str(len(z.read(n))) for n in z.namelist()))\" ";
  ASSERT_EQ(Shell(python + (dir_ / "out.zip").string() + " " + kPassword), 0) << said_;
  // The descriptor is compared with the library's copy, and the image with the original picture.
  EXPECT_EQ(printed_, "skin3/Zipped.lmp:" + std::to_string(fs::file_size(SkinsFolder() / "skin3" / "Zipped.lmp")) +
                          " skin3/bg.png:" + std::to_string(fs::file_size(source / "skin4" / "pics" / "bg.png")) +
                          "\n");
}

TEST_F(LumettoSkins, UseSetsTheCamerasLayerFiles) {
  // Runs lumetto-settings with the same Env, so it reads the store that use wrote. Trailing
  // newlines are cut off.
  auto setting = [&](const char* name) {
    EXPECT_EQ(Shell(Env() + LUMETTO_SETTINGS " get " + name), 0) << said_;
    return printed_.substr(0, printed_.find_last_not_of('\n') + 1);
  };
  // use 2 points BackgroundImage and ForegroundMovie at that skin's files and leaves
  // BackgroundMovie empty; use none empties all six.
  ASSERT_EQ(Run("use 2"), 0) << said_;
  const auto skins = Listed();
  EXPECT_EQ(setting("BackgroundImage"), skins[2][3]);
  EXPECT_EQ(setting("ForegroundMovie"), skins[2][6]);
  EXPECT_EQ(setting("BackgroundMovie"), "");
  ASSERT_EQ(Run("use none"), 0) << said_;
  for (const char* name :
       {"BackgroundMovie", "BackgroundImage", "ForegroundMovie", "ForegroundImage", "SkinMovie", "SkinImage"})
    EXPECT_EQ(setting(name), "") << name;
}

}  // namespace
