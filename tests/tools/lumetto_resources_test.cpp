// lumetto-resources as translators run it, on the shipped English library.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// The English library sits in the locales folder whose path is fixed at build time as
// LUMETTO_LOCALES_DIR. Every test here only reads it.
const std::string kEnglish = std::string(LUMETTO_LOCALES_DIR) + "/en-us.lres";

class LumettoResources : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X's inside the buffer itself, so the template has to be a writable
  // char array rather than a string literal.
  void SetUp() override {
    char tmpl[] = "/tmp/lumetto-resources-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The tool's standard error and output go to files in the test folder and are loaded into said_
  // and printed_. The result is the exit code, or -1 when the tool did not exit normally, for
  // example when a signal killed it.
  int Run(const std::string& args) {
    const std::string command = LUMETTO_RESOURCES " " + args + " 2>" + Path("stderr") + " >" + Path("stdout");
    const int status = std::system(command.c_str());
    said_ = Read("stderr");
    printed_ = Read("stdout");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& path) const {
    // Takes either an absolute path or a bare name, which is looked up inside the test folder.
    std::ifstream in(path.front() == '/' ? path : Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
  std::string said_, printed_;
};

TEST_F(LumettoResources, ListShowsKindsNumbersSizesAndTexts) {
  ASSERT_EQ(Run("list " + kEnglish), 0) << said_;
  EXPECT_NE(printed_.find("string\t284\t16\tReset background\n"), std::string::npos) << printed_;
  EXPECT_NE(printed_.find("tooltip\t129\t"), std::string::npos);
  EXPECT_NE(printed_.find("icon\t102/16\t"), std::string::npos);
  EXPECT_NE(printed_.find("png\t117\t"), std::string::npos);
  EXPECT_NE(printed_.find("menu\t104\t"), std::string::npos);
  EXPECT_NE(printed_.find("accelerators\t117\t"), std::string::npos);
}

TEST_F(LumettoResources, GetWritesTheEntrysBytes) {
  ASSERT_EQ(Run("get " + kEnglish + " string 105 --out " + Path("title.txt")), 0) << said_;
  EXPECT_EQ(Read("title.txt"), "Lumetto");
  ASSERT_EQ(Run("get " + kEnglish + " ICON 102 --size 48 --out " + Path("icon.png")), 0) << said_;
  const std::string png = Read("icon.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // A PNG stores its width as a big-endian 32-bit field at byte 16, so byte 19 is its low byte,
  // and a width of 48 fits there alone.
  EXPECT_EQ(uint8_t(png[19]), 48);  // width in the header
  // An entry number the library lacks exits with 1 rather than 2, and no output file is left
  // behind.
  EXPECT_EQ(Run("get " + kEnglish + " string 99999 --out " + Path("none")), 1);
  EXPECT_FALSE(fs::exists(Path("none")));
}

TEST_F(LumettoResources, BadFilesAndWrongUseExitWithTwo) {
  std::ofstream(Path("bad.lres")) << "LRES\x01";
  // Each case is either a broken or absent library, an unknown kind, a missing --out, a negative
  // number or an unknown command.
  const std::string cases[] = {
      "list " + Path("bad.lres"),
      "list " + Path("missing.lres"),
      "get " + Path("bad.lres") + " string 105 --out " + Path("x"),
      "get " + kEnglish + " sound 1 --out " + Path("x"),
      "get " + kEnglish + " string 105",
      "get " + kEnglish + " string -1 --out " + Path("x"),
      "frobnicate",
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Run(args), 2) << args;
    // Every refusal must also explain itself on standard error.
    EXPECT_FALSE(said_.empty()) << args;
  }
}

}  // namespace
