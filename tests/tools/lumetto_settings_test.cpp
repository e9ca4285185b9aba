// lumetto-settings as people run it, on a store of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class LumettoSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/lumetto-settings-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Both XDG homes point into the test folder, so the store and the dump file path stay there. The
  // adjacent literals "/state " LUMETTO_SETTINGS " " are joined at compile time.
  int Run(const std::string& args) {
    const std::string command = "XDG_CONFIG_HOME=" + dir_.string() + " XDG_STATE_HOME=" + dir_.string() +
                                "/state " LUMETTO_SETTINGS " " + args + " 2>" + Path("stderr") + " >" + Path("stdout");
    const int status = std::system(command.c_str());
    said_ = Read("stderr");
    printed_ = Read("stdout");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Runs with no file allowed to grow, so the store cannot be written while it
  // still reads; what the tool says goes through a pipe, which the limit does
  // not bound, with its exit status on the last line.
  int RunUnwritable(const std::string& args) {
    // trap '' XFSZ makes the subshell and the tool ignore the file-size signal, so a write past
    // the zero-block ulimit fails with an error instead of killing the tool. XDG_STATE_HOME is not
    // set here.
    const std::string command = "(trap '' XFSZ; ulimit -f 0; XDG_CONFIG_HOME=" + dir_.string() +
                                " " LUMETTO_SETTINGS " " + args + " 2>&1; echo \"exit $?\") | cat >" + Path("stdout");
    // The status from system is cat's, so it is ignored and the tool's own code is read back from
    // the echoed line.
    std::system(command.c_str());
    said_ = Read("stdout");
    const size_t exit = said_.rfind("exit ");
    // Skips the five characters of "exit " and parses the digits after them. It gives -1 when no
    // such line was printed.
    return exit == std::string::npos ? -1 : std::atoi(said_.c_str() + exit + 5);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Splits printed_ at newlines. A trailing newline adds no empty last element.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(printed_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
  std::string said_, printed_;
};

TEST_F(LumettoSettings, ListShowsTheDefaultsOnAFreshMachine) {
  ASSERT_EQ(Run("list"), 0) << said_;
  const auto lines = Lines();
  // Forty lines: the heading plus ids 0 to 38, so line n+1 holds id n.
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "id\tname\ttype\tvalue\tdefault");
  EXPECT_EQ(lines[1], "0\tSourceDevice\ttext\t\t");
  EXPECT_EQ(lines[14], "13\tCorrectionDifferenceThreshold\tdouble\t12\t12");
  EXPECT_EQ(lines[23], "22\tForgetTime\tuint32\t15000\t15000");
  EXPECT_EQ(lines[8], "7\tUNDEFINED\taction\t-\t-");
  // This dump path follows XDG_STATE_HOME, and "fixed" marks a setting that set refuses, as a
  // later test confirms.
  EXPECT_EQ(lines[39], "38\tSamplesDumpFile\ttext, fixed\t" + dir_.string() + "/state/lumetto/dump.log\t" +
                           dir_.string() + "/state/lumetto/dump.log");
  EXPECT_FALSE(fs::exists(dir_ / "state")) << "listing creates no dump file";
}

TEST_F(LumettoSettings, SetByNameOrIdentifierIsWhatGetAndListShow) {
  // Names match whatever their case, and set echoes the setting's proper name and the stored
  // value.
  ASSERT_EQ(Run("set forgettime 20000"), 0) << said_;
  EXPECT_EQ(printed_, "ForgetTime\t20000\n");
  ASSERT_EQ(Run("set 13 2.5"), 0) << said_;
  // The single quotes keep a path containing spaces as one argument through the shell.
  ASSERT_EQ(Run("set BackgroundImage '/home/me/My Pictures/beach.png'"), 0) << said_;
  ASSERT_EQ(Run("set TransmitImage -1"), 0) << said_;
  ASSERT_EQ(Run("get 22"), 0);
  EXPECT_EQ(printed_, "20000\n");
  ASSERT_EQ(Run("get CorrectionDifferenceThreshold"), 0);
  EXPECT_EQ(printed_, "2.5\n");
  ASSERT_EQ(Run("get backgroundimage"), 0);
  EXPECT_EQ(printed_, "/home/me/My Pictures/beach.png\n");
  ASSERT_EQ(Run("list"), 0);
  // Lines()[2] is id 1; the stored -1 now differs from the default 1.
  EXPECT_EQ(Lines()[2], "1\tTransmitImage\tint32\t-1\t1");
  EXPECT_EQ(Lines()[23], "22\tForgetTime\tuint32\t20000\t15000");
}

TEST_F(LumettoSettings, BadRequestsAreRefusedAndStoreNothing) {
  // Each pair holds arguments and a phrase that standard error must contain. Id 39 lies past the
  // last id, 38, so it is reported as an unknown name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get NoSuchSetting", "no setting named 'NoSuchSetting'"},
      {"set 39 1", "no setting named '39'"},
      {"set InternalEdgeWidth 256", "InternalEdgeWidth takes a whole number from 0 to 255"},
      {"set ForgetTime -5", "ForgetTime takes a whole number from 0 to 4294967295"},
      {"set ForgetTime 12abc", "ForgetTime takes a whole number"},
      {"set 13 nan", "CorrectionDifferenceThreshold takes a number"},
      {"set 13 -0.5", "CorrectionDifferenceThreshold takes a number from 0 to 1000000"},
      {"set NumberOfHistogramRanges 0", "NumberOfHistogramRanges takes a whole number from 1 to 8"},
      {"set NumberOfHistogramRanges 4294967295", "NumberOfHistogramRanges takes a whole number from 1 to 8"},
      {"set StartDelay 4294967295", "StartDelay takes a whole number from 0 to 1000000000"},
      {"set NewFrameAdmix 101", "NewFrameAdmix takes a whole number from 0 to 100"},
      {"set TransmitImage 2147483648", "TransmitImage takes a whole number from -2147483648 to 2147483647"},
      {"set SampleWidth 640", "SampleWidth follows the camera's output format"},
      {"set SamplesDumpFile /tmp/x", "SamplesDumpFile cannot be set"},
      {"set 7 1", "acts on a running camera"},
      {"get 31", "setting 31 has no value"},
      {"set ForgetTime", "wrong arguments"},
      {"frobnicate", "wrong arguments"},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(Run(args), 2) << args;
    EXPECT_NE(said_.find(message), std::string::npos) << args << ": " << said_;
  }
  // After every refusal ForgetTime still holds its default, so none of the refused sets stored
  // anything.
  ASSERT_EQ(Run("list"), 0);
  EXPECT_EQ(Lines()[23], "22\tForgetTime\tuint32\t15000\t15000");
}

TEST_F(LumettoSettings, RangesBoundWhatSetTakes) {
  ASSERT_EQ(Run("ranges"), 0) << said_;
  const auto lines = Lines();
  EXPECT_EQ(lines[0], "id\tname\tdefault\taccepted\tcontrols");
  // The accepted column is what set takes, and it can be wider than the controls column.
  // InternalEdgeWidth takes up to 255 although its controls stop at 50.
  EXPECT_NE(printed_.find("\n9\tInternalEdgeWidth\t4\t0..255\t0..50\n"), std::string::npos) << printed_;
  EXPECT_NE(printed_.find("\n22\tForgetTime\t15000\t0..4294967295\t0..100000\n"), std::string::npos);
  // Settings that set cannot store are left out of ranges entirely.
  EXPECT_EQ(printed_.find("\tRGBMode\t"), std::string::npos) << "only what set can store";
  // Both ends of each accepted range are inclusive.
  for (const char* args : {"set NumberOfHistogramRanges 8", "set NumberOfHistogramRanges 1",
                           "set InternalEdgeWidth 255", "set StartDelay 1000000000", "set 13 1000000"})
    EXPECT_EQ(Run(args), 0) << args << ": " << said_;
}

TEST_F(LumettoSettings, AFailedWriteOverAStoredValueIsReported) {
  // A value is stored first, so the failing write has an earlier value it could damage.
  ASSERT_EQ(Run("set ForgetTime 20000"), 0) << said_;
  // The request is valid, so the failure exits with 1, not 2, and the earlier 20000 stays
  // readable.
  EXPECT_EQ(RunUnwritable("set ForgetTime 30000"), 1) << said_;
  EXPECT_NE(said_.find("could not store ForgetTime"), std::string::npos) << said_;
  ASSERT_EQ(Run("get ForgetTime"), 0);
  EXPECT_EQ(printed_, "20000\n");
}

TEST_F(LumettoSettings, DevicesListFileCamerasAndMarkTheOneInUse) {
  const std::string clip = Path("holiday clip.avi");
  std::ofstream(clip) << "a recorded clip";
  ASSERT_EQ(Run("add-file-camera '" + clip + "'"), 0) << said_;
  ASSERT_EQ(Run("devices"), 0) << said_;
  // A devices line holds the in-use mark (space or *), the path, the file name without its
  // extension, and the file name.
  EXPECT_NE(printed_.find(" \t" + clip + "\tholiday clip\tholiday clip.avi\n"), std::string::npos) << printed_;
  ASSERT_EQ(Run("set SourceDevice '" + clip + "'"), 0) << said_;
  ASSERT_EQ(Run("devices"), 0);
  EXPECT_NE(printed_.find("*\t" + clip + "\t"), std::string::npos) << printed_;
  ASSERT_EQ(Run("remove-file-camera '" + clip + "'"), 0) << said_;
  ASSERT_EQ(Run("devices"), 0);
  EXPECT_EQ(printed_.find(clip), std::string::npos) << printed_;
  // A file that does not exist cannot be added and exits with 1.
  EXPECT_EQ(Run("add-file-camera " + Path("missing.avi")), 1);
  EXPECT_NE(said_.find("cannot list as a camera the file"), std::string::npos);
}

}  // namespace
